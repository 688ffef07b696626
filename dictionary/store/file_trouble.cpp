/*
 * Passes Qt strings to the plain file checks and wraps their answer as a QString, with translated
 * as the callback for wordings.
 */
#include "dictionary/store/file_trouble.h"

#include "dictionary/translate.h"

#include <QFile>

namespace lexora {

bool fileAndFolderWritable(const QString& path) {
    // Encoded as the platform's file names are, unlike the message text below.
    return plain::fileAndFolderWritable(QFile::encodeName(path).toStdString());
}

QString describeFileTrouble(FileTrouble trouble, const QString& path, const QString& engineText) {
    return QString::fromStdString(plain::describeFileTrouble(
        trouble, path.toStdString(), engineText.toStdString(), &translated));
}

std::string translated(const char* english) {
    return lexora::tr(english).toStdString();
}

} // namespace lexora
