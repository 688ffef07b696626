#pragma once

#include "cli/cli.h"
#include "dictionary/import/access_conversion.h"

namespace lexora::cli {

// A one-line bar on stderr, redrawn in place, for imports and conversions
// that take a while. Draws nothing when stderr is not a terminal, so logs
// and pipes stay clean.
class ProgressBar {
public:
    ProgressBar(const Output& io, QString label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Fits import::ProgressFn; never cancels.
    bool update(const import::Progress& p);
    import::ProgressFn callback(){return [this](const import::Progress& p){return update(p);
};
} // namespace lexora::cli
// Ends the line once something was drawn.
void finish();

private:
const Output& io_;
QString label_;
int shown_ = -1;
}
;

} // namespace lexora::cli
