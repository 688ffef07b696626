#include "dictionary/import/access_reader.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The conversions under test start this program as their Access reader.
    if (lexora::import::isAccessReaderCall(argc, argv))
        return lexora::import::runAccessReader(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
