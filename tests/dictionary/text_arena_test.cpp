// The arena the row store keeps its texts in: texts named by offset, which
// must read back unchanged however far the arena grows, and keep their
// place when it grows or gives its unused end back.
#include "dictionary/store/text_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using lexora::TextArena;

namespace {

TEST(TextArena, TextsKeepTheirPlaceAndReadBackByOffset) {
    for (const bool hugePages : {false, true}) {
        TextArena arena(hugePages);
        struct Kept {
            const char* at;
            uint32_t offset;
            std::string text;
        };
        std::vector<Kept> kept;
        // Past several of the steps the arena grows by, with a text larger
        // than one step among them.
        for (int i = 0; i < 3000; ++i) {
            const size_t size = i == 1500 ? (size_t(9) << 20) : size_t(1 + i % 7000);
            std::string text(size, char('a' + i % 26));
            text += std::to_string(i);
            char* p = arena.allocate(text.size() + 8, 2);
            std::memcpy(p, text.data(), text.size());
            arena.shrinkLast(p + text.size() + (text.size() & 1)); // room given back
            kept.push_back({p, arena.offsetOf(p), text});
            if (i == 2000)
                arena.releaseUnused(); // and allocations still work after
        }
        EXPECT_GT(arena.used(), 12u << 20);
        for (const Kept& k : kept) {
            ASSERT_EQ(arena.at(k.offset), k.at);
            ASSERT_EQ(std::memcmp(k.at, k.text.data(), k.text.size()), 0) << k.offset;
        }
    }
}

// Moved, an arena's texts stay where they were; the one moved from is empty.
TEST(TextArena, AMoveKeepsTheTexts) {
    TextArena a(false);
    char* p = a.allocate(5, 1);
    std::memcpy(p, "hello", 5);
    TextArena b(std::move(a));
    EXPECT_EQ(b.at(b.offsetOf(p)), p);
    EXPECT_EQ(std::memcmp(p, "hello", 5), 0);
    a = std::move(b);
    EXPECT_EQ(std::memcmp(a.at(0), "hello", 5), 0);
    // The moved-from state is what this test is about.
    EXPECT_EQ(b.used(), 0u); // NOLINT(bugprone-use-after-move)
}

} // namespace
