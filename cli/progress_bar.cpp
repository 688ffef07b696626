/*
 * Draws a percentage bar that overwrites itself on one terminal line, and ends that line when the
 * work is over.
 */
#include "cli/progress_bar.h"

namespace lexora::cli {

namespace {
constexpr int kWidth = 30;
}

ProgressBar::ProgressBar(const Output& io, QString label) : io_(io), label_(std::move(label)) {}

ProgressBar::~ProgressBar() {
    finish();
}

bool ProgressBar::update(const import::Progress& p) {
    if (!io_.errIsTerminal || p.total <= 0)
        return true;
    const int percent = int(p.done * 100 / p.total);
    // Redrawing only when the figure changes keeps a fast import fast.
    if (percent == shown_)
        return true;
    shown_ = percent;
    // Rounded down: 50 percent fills 15 of the 30 cells and 99 percent fills 29, so the bar is
    // full only at 100.
    const int filled = percent * kWidth / 100;
    const QString bar = QString(filled, u'#') + QString(kWidth - filled, u'-');
    io_.err(QStringLiteral("\r%1 [%2] %3% %4/%5")
                .arg(label_, bar)
                .arg(percent, 3)
                .arg(p.done)
                .arg(p.total)
                .toUtf8());
    return true;
}

void ProgressBar::finish() {
    if (shown_ >= 0)
        io_.err("\n");
    // Back to -1, so the destructor adds no second newline after an explicit finish.
    shown_ = -1;
}

} // namespace lexora::cli
