#pragma once

#include <QCoreApplication>
#include <QString>

namespace lexora {

// A message for the user, written in English where it is made and looked up
// in the catalogue of the interface language installed at that moment. A
// program that installs no catalogue (lexora-cli) keeps the English text.
// Call it qualified, lexora::tr("…"), wherever it is used: that is how the
// catalogue's extraction finds the texts and files them under one context.
inline QString tr(const char* english) {
    return QCoreApplication::translate("lexora", english);
}

} // namespace lexora
