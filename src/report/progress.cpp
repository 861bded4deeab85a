/*
 * Keeps one self-overwriting progress line on a stream. Each Advance counts a unit of work, and a
 * caller that finds the shared deadline passed moves it on and tries to draw. Drawing returns to
 * the line start and remembers the width, which Interrupt and the next Draw use to erase old text.
 * Finish draws the last count and ends the line; without it the destructor supplies the line end.
 */
#include "report/progress.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace zelvanor {

namespace {

constexpr long long kRedrawMs = 200;

// Rounds to whole seconds before choosing the units, so 59.6 gives "1 min 0 s" and not "60 s";
// from an hour on the seconds are dropped, and 3725 gives "1 h 2 min".
std::string Duration(double seconds) {
    const long long whole = std::llround(seconds);
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

}  // namespace

bool ProgressWanted(bool requested) { return requested || ::isatty(STDERR_FILENO) == 1; }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

cProgress::cProgress(std::ostream& out, std::string what, long total, bool enabled)
    : out_(out), what_(std::move(what)), total_(total), enabled_(enabled && total > 0), start_(tClock::now()) {
    if (enabled_) Draw(0);
}

cProgress::~cProgress() {
    if (enabled_ && !finished_) out_ << std::endl;
}

std::string cProgress::LineText(const std::string& what, long done, long total, double seconds) {
    std::string text = what + ": " + std::to_string(done) + "/" + std::to_string(total);
    // A rate from the first fraction of a second says little.
    if (done <= 0 || seconds < 0.5) return text;
    const double rate = static_cast<double>(done) / seconds;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, rate >= 10.0 ? "%.0f" : "%.2g", rate);
    text += ", " + std::string(rateText) + "/s";
    // With 30 of 90 done in 10 s the rate is 3/s, and the remaining 60 give "about 20 s left".
    if (done < total)
        text += ", about " + Duration(static_cast<double>(total - done) / rate) + " left";
    else
        text += ", took " + Duration(seconds);
    return text;
}

void cProgress::Advance() {
    const long done = done_.fetch_add(1) + 1;
    if (!enabled_) return;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(tClock::now() - start_).count();
    long long due = nextDrawMs_.load();
    // Of several workers that read the same deadline, the exchange succeeds for one; the others
    // return without drawing. At 450 ms with a deadline of 400, the next one is 650.
    if (now < due || !nextDrawMs_.compare_exchange_strong(due, now + kRedrawMs)) return;
    const std::unique_lock<std::mutex> lock(drawing_, std::try_to_lock);
    if (lock.owns_lock()) Draw(done);
}

void cProgress::Finish() {
    if (!enabled_ || finished_) return;
    const std::lock_guard<std::mutex> lock(drawing_);
    Draw(done_.load());
    out_ << std::endl;
    finished_ = true;
}

void cProgress::Interrupt() {
    if (!enabled_) return;
    const std::lock_guard<std::mutex> lock(drawing_);
    if (lastWidth_ == 0) return;
    out_ << '\r' << std::string(lastWidth_, ' ') << '\r' << std::flush;
    lastWidth_ = 0;
    // A deadline of zero lets the next Advance redraw at once instead of waiting out the interval.
    nextDrawMs_.store(0);
}

void cProgress::Draw(long done) {
    const double seconds = std::chrono::duration<double>(tClock::now() - start_).count();
    std::string text = LineText(what_, done, total_, seconds);
    // Blank out what is left of a longer previous line.
    const std::size_t width = text.size();
    if (width < lastWidth_) text.append(lastWidth_ - width, ' ');
    lastWidth_ = width;
    out_ << '\r' << text << std::flush;
}

}  // namespace zelvanor
