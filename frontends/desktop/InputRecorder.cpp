/*
 * Builds the input script in memory and, once a file is open, in that file as well. Steps are only
 * counted as they end, and the count goes out as one `frames` line just before the next command or
 * at the finish. Commands arriving inside a step wait in held_ until that step has been counted.
 */
#include "frontends/desktop/InputRecorder.h"

namespace cf {

InputRecorder::~InputRecorder() {
    finish();
}

bool InputRecorder::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    if (file_) std::fclose(file_);
    file_ = f;
    // Lines written before the file was opened go in first, so the file matches text().
    if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), file_);
    std::fflush(file_);
    return true;
}

void InputRecorder::write(const std::string& line) {
    if (finished_) return;
    text_ += line;
    text_ += '\n';
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
        // Flushed line by line: a session that ends badly still leaves a replayable script up to there.
        std::fflush(file_);
    }
}

void InputRecorder::writePendingFrames() {
    if (pendingFrames_ == 0) return;
    write("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
}

void InputRecorder::comment(const std::string& text) {
    write("# " + text);
}

void InputRecorder::command(const std::string& line) {
    if (inStep_) {
        commandFromStep(line);
        return;
    }
    writePendingFrames();
    write(line);
}

void InputRecorder::commandFromStep(const std::string& line) {
    if (!inStep_) {
        command(line);
        return;
    }
    held_ += line;
    held_ += '\n';
}

// The step is counted before its held lines go out: with two steps pending and a command held
// during the third, the script gets "frames 3" and then the command.
void InputRecorder::endStep() {
    inStep_ = false;
    ++steps_;
    ++pendingFrames_;
    if (held_.empty()) return;
    std::string held;
    held.swap(held_);
    writePendingFrames();
    size_t start = 0;
    for (size_t nl = held.find('\n'); nl != std::string::npos; start = nl + 1, nl = held.find('\n', start))
        write(held.substr(start, nl - start));
}

void InputRecorder::finish() {
    if (finished_) return;
    // Has to run before finished_ is set, because write() drops every line after that.
    writePendingFrames();
    finished_ = true;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace cf
