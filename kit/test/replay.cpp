// The replay engine: parses input scripts and plays them against the game on the test backend.
#include "kit/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kit/kit.h"

namespace kittest {
namespace {

struct KeyName {
    const char* name;
    int bit;
};
// ParseKeys lowers a name before comparing, so the names here must be lower case. "none" carries
// no bit, which lets a hold step name no key at all.
constexpr KeyName kKeyNames[] = {
    {"down", InputDown},     {"left", InputLeft},  {"right", InputRight}, {"up", InputUp},
    {"z", InputZ},           {"x", InputX},        {"c", InputC},         {"a", InputA},
    {"s", InputS},           {"d", InputD},        {"q", InputQ},         {"w", InputW},
    {"escape", InputEscape}, {"esc", InputEscape}, {"space", InputSpace}, {"none", 0},
};

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ORs together the bits of names joined by '+', in any case: "Left+z" gives InputLeft | InputZ. On
// failure mask may already hold the bits of the names before the unknown one.
bool ParseKeys(const std::string& text, int& mask) {
    mask = 0;
    // getline yields no empty part after a trailing '+', so "z+" would pass as "z" without this
    // check.
    if (text.empty() || text.front() == '+' || text.back() == '+' ||
        text.find("++") != std::string::npos) {
        return false;
    }
    std::stringstream parts(text);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, '+')) {
        bool known = false;
        for (const KeyName& k : kKeyNames) {
            if (Lower(part) == k.name) {
                mask |= k.bit;
                known = true;
            }
        }
        if (!known) return false;
        any = true;
    }
    return any;
}

// Bounds what a short script line can make the parser allocate: the count of one press line, and
// the random results of the whole script together.
constexpr long long kMaxRepeat = 10'000'000;

// Takes a whole word as a decimal number within lo..hi, both included. On failure out keeps its
// value.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The end check refuses "12x", and also a lone "-", where strtoll stops at the first
    // character.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A watched file as last seen. Every write of the game goes to a new file renamed over the old
// one, so a change of inode, size or modification time tells a write.
struct WatchedFile {
    std::string name;
    bool present = false;
    struct stat seen {};
};

bool SameStat(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Two digits a byte, high half first: bytes 10 and 255 give "0aff". The unsigned loop variable
// keeps the shifted value within the table for bytes above 127.
std::string HexBytes(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

constexpr size_t kMaxWatchedBytes = 1 << 20;  // a watched file's bytes traced at most

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "directory";
    if (S_ISFIFO(mode)) return "fifo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
    if (S_ISSOCK(mode)) return "socket";
    return "other";
}

// The first bytes of a regular file, opened without waiting in case it is no longer one; false
// when it cannot be read as a file.
bool ReadWatched(const std::string& name, std::string& bytes, bool& cut) {
    bytes.clear();
    cut = false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor, not the name, because the name may have come to stand for
    // something else since LookAt's stat.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    // Reads on at exactly the limit, so that a file of 1048576 bytes meets its end and is not
    // marked as cut. One byte more makes the size exceed the limit, and the extra is trimmed
    // below.
    while (ok && bytes.size() <= kMaxWatchedBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (bytes.size() > kMaxWatchedBytes) {
        bytes.resize(kMaxWatchedBytes);
        cut = true;
    }
    return ok;
}

// Returns the trace line's event when the file was written or removed since the last look. What
// is not a regular file is traced as such, never read.
bool LookAt(WatchedFile& file, uint64_t time, TraceEvent& event) {
    struct stat now {};
    const bool present = ::stat(file.name.c_str(), &now) == 0;
    // Absent twice running is no change. For a file present both times SameStat decides, so the
    // contents are read just when something differs.
    if (present == file.present && (!present || SameStat(now, file.seen))) return false;
    // Remembered before the reading, so that a change is reported once even when the file turns
    // out to be unreadable.
    file.present = present;
    file.seen = now;
    if (!present) {
        event = {time, "FileRemoved", {file.name}};
        return true;
    }
    std::string bytes;
    bool cut = false;
    if (!S_ISREG(now.st_mode) || !ReadWatched(file.name, bytes, cut)) {
        event = {time,
                 "FileNotRegular",
                 {file.name, S_ISREG(now.st_mode) ? "unreadable" : KindOf(now.st_mode)}};
        return true;
    }
    event = {time, "FileWritten", {file.name, HexBytes(bytes)}};
    if (cut) event.args.push_back("cut");
    return true;
}

// Calls that end a stretch without a frame: a present, or a wait that takes the next input step.
bool IsFrameOrInput(const std::string& op) {
    return op == "ShowBackScreen" || op == "CopyBackScreenToWindow" || op == "WaitAnyInput" ||
           op == "ReadTypedNumber";
}

// The calls at which watched files are looked at, which spares a stat of each file on the other
// calls. Several writes between two look points therefore show as one event with the last
// contents.
bool IsLookPoint(const std::string& op) {
    return op == "ProcessMessage" || op == "ShowBackScreen" || op == "WaitAnyInput" ||
           op == "ShutdownLibrary";
}

}  // namespace

// Stops at the first bad line and names it in error; script then holds what the lines before it
// gave. Commands and key names ignore case, while file names are kept as written.
bool ParseReplayScript(const std::string& text, ReplayScript& script, std::string& error) {
    script = ReplayScript{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // A '#' ends the line wherever it stands, and words are split at white space, so a file
        // name in a script can contain neither.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string cmd = Lower(w[0]);
        // The number of arguments without the command word, so w[1] to w[n] are the arguments.
        const size_t n = w.size() - 1;
        long long v = 0;
        if (cmd == "hold") {
            int mask = 0;
            if (n != 2 || !ParseKeys(w[1], mask)) return fail("expected: hold KEYS FRAMES");
            if (!ParseInt(w[2], 1, 100'000'000, v)) return fail("frames must be 1 or more");
            // Frames of 1 or more make a step that is held for that many presents; 0 is kept for
            // the press command.
            script.input.push_back({mask, static_cast<int>(v)});
        } else if (cmd == "idle") {
            if (n != 1 || !ParseInt(w[1], 1, 100'000'000, v)) return fail("expected: idle FRAMES");
            script.input.push_back({0, static_cast<int>(v)});
        } else if (cmd == "press") {
            int mask = 0;
            if (n != 1 && n != 2) return fail("expected: press KEYS|any [COUNT]");
            if (Lower(w[1]) != "any" && !ParseKeys(w[1], mask))
                return fail("unknown key in " + w[1]);
            if (n == 2 && !ParseInt(w[2], 1, kMaxRepeat, v)) return fail("count must be 1 or more");
            // A step of 0 frames is a press: it waits at the front of the queue until a
            // WaitAnyInput takes it, then stays held until the next present. "press z 3" queues
            // three of them, for three waits. "any" leaves the mask at 0, so the wait ends with no
            // key seen as held.
            script.input.insert(script.input.end(), n == 2 ? static_cast<size_t>(v) : 1, {mask, 0});
        } else if (cmd == "numbers") {
            if (n == 0) return fail("expected: numbers N...");
            for (size_t i = 1; i <= n; ++i) {
                if (!ParseInt(w[i], 0, 999'999'999, v)) return fail("not a number: " + w[i]);
                // QueueTypedText reads the newline as the Return key, so each number is also
                // confirmed. Going through the parsed value drops leading zeros: "007" types 7.
                script.typed += std::to_string(v) + "\n";
            }
        } else if (cmd == "type") {
            if (n == 0) return fail("expected: type KEYS...");
            for (size_t i = 1; i <= n; ++i) {
                std::string k = Lower(w[i]);
                if (k == "enter") {
                    script.typed += "\n";
                } else if (k == "backspace") {
                    // The letters b and e are QueueTypedText's codes for Backspace and Escape,
                    // which is why they cannot be typed as letters here.
                    script.typed += "b";
                } else if (k == "escape" || k == "esc") {
                    script.typed += "e";
                } else if (k.find_first_not_of("0123456789.") == std::string::npos) {
                    script.typed += k;
                } else {
                    return fail("unknown typed key: " + w[i]);
                }
            }
        } else if (cmd == "random") {
            if (n == 0) return fail("expected: random N... (N*COUNT repeats N)");
            for (size_t i = 1; i <= n; ++i) {
                // "5*3" queues 5, 5, 5. Without a star, count stays 1 and substr(0, npos) below is
                // the whole word.
                const size_t star = w[i].find('*');
                long long count = 1;
                if (star != std::string::npos &&
                    !ParseInt(w[i].substr(star + 1), 1, kMaxRepeat, count)) {
                    return fail("repeat count must be 1 to " + std::to_string(kMaxRepeat) + ": " +
                                w[i]);
                }
                if (!ParseInt(w[i].substr(0, star), 0, 2'147'483'647, v))
                    return fail("not a result: " + w[i]);
                // Checked against the sum so far and before inserting, so that many lines, each
                // within the limit, cannot pass it together.
                if (script.random.size() + static_cast<size_t>(count) >
                    static_cast<size_t>(kMaxRepeat)) {
                    return fail("more than " + std::to_string(kMaxRepeat) + " random results");
                }
                script.random.insert(script.random.end(), static_cast<size_t>(count),
                                     static_cast<int>(v));
            }
        } else if (cmd == "watch") {
            if (n != 1) return fail("expected: watch FILE");
            // RunReplay looks at this name after entering the working directory, so a relative
            // name is taken from there.
            script.watched.push_back(w[1]);
        } else if (cmd == "port") {
            if (n != 1 || !ParseInt(w[1], 1, 65535, v)) return fail("expected: port 1..65535");
            script.port = static_cast<int>(v);
        } else if (cmd == "save") {
            if (n != 5) return fail("expected: save WINS STAGE CLEAR CHAIN ATTACK");
            for (size_t i = 0; i < 5; ++i) {
                if (!ParseInt(w[i + 1], INT32_MIN, INT32_MAX, v))
                    return fail("not an int32: " + w[i + 1]);
                script.save[i] = static_cast<int32_t>(v);
            }
            script.seedSave = true;
        } else if (cmd == "shot") {
            ReplayShot shot;
            if (n != 2) return fail("expected: shot FRAME FILE.png");
            if (Lower(w[1]) == "last") {
                // The index is not known until the run is over; RunReplay then takes the newest
                // frame.
                shot.last = true;
            } else if (ParseInt(w[1], 0, INT64_MAX, v)) {
                shot.index = static_cast<uint64_t>(v);
            } else {
                return fail("frame must be a number or last");
            }
            shot.path = w[2];
            script.shots.push_back(shot);
        } else if (cmd == "limit") {
            // The number is checked before the kind. "stall" counts traced calls in a row without
            // a frame or an input wait, "calls" all traced calls, and "ms" virtual time.
            if (n != 2 || !ParseInt(w[2], 1, INT64_MAX, v))
                return fail("expected: limit ms|calls|stall N");
            if (Lower(w[1]) == "ms") {
                script.maxMs = static_cast<uint64_t>(v);
            } else if (Lower(w[1]) == "calls") {
                script.maxCalls = static_cast<uint64_t>(v);
            } else if (Lower(w[1]) == "stall") {
                script.maxCallsWithoutFrame = static_cast<uint64_t>(v);
            } else {
                return fail("expected: limit ms|calls|stall N");
            }
        } else {
            return fail("unknown command: " + w[0]);
        }
    }
    return true;
}

// Prepares the folder, loads the script into a fresh test backend, runs entry to its end and then
// writes the shots. A failure in the preparation returns before entry is called and leaves result
// untouched. After the run, false means that a shot or the trace could not be written, and result
// is set all the same.
bool RunReplay(const ReplayScript& script, const ReplayOptions& options,
               const std::function<int()>& entry, int& result, std::string& error,
               ReplayStats* stats) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::current_path(ec);
    // Anchors the paths of the options to the folder the caller started in, since the current
    // directory changes before the game runs. An absolute path stays as it is.
    auto outside = [&](const std::string& p) { return fs::absolute(base / p, ec); };
    fs::path dir = options.workDir.empty() ? base : outside(options.workDir);
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        error = "cannot make the working directory " + dir.string();
        return false;
    }
    // Whatever already has the name is kept. The symlink test is for a dangling link, which does
    // not count as existing but would still make the creation fail.
    if (!options.assetDir.empty() && !fs::exists(dir / "pkfile") &&
        !fs::is_symlink(dir / "pkfile")) {
        fs::create_directory_symlink(outside(options.assetDir), dir / "pkfile", ec);
        if (ec) {
            error = "cannot link pkfile: " + ec.message();
            return false;
        }
    }
    std::ofstream trace;
    if (!options.tracePath.empty()) {
        trace.open(outside(options.tracePath), std::ios::trunc);
        if (!trace) {
            error = "cannot write the trace " + options.tracePath;
            return false;
        }
    }
    fs::current_path(dir, ec);
    if (ec) {
        error = "cannot enter " + dir.string();
        return false;
    }
    if (script.seedSave) {
        // Looked at before opening, as opening a fifo for writing would wait for a reader. A
        // missing file passes and is created below.
        const fs::file_status status = fs::status("save.bin", ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            error = "save.bin is not a regular file";
            return false;
        }
        unsigned char bytes[20];
        for (int i = 0; i < 5; ++i) {
            auto u = static_cast<uint32_t>(script.save[i]);
            // Least significant byte first, whatever the host's order: 258 becomes 02 01 00 00 and
            // -1 becomes ff ff ff ff. Five values of four bytes fill the 20.
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<unsigned char>(u >> (8 * b));
        }
        std::ofstream save("save.bin", std::ios::binary | std::ios::trunc);
        save.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        if (!save) {
            error = "cannot write save.bin";
            return false;
        }
    }

    // The first Reset shuts down a library left running while its own backend is still in place,
    // and the test backend is selected after that. The queueing calls must follow, because Reset
    // replaces the test state they fill.
    Reset();
    UseTestBackend();
    Reset();
    if (script.port > 0) SetNetworkPort(script.port);
    QueueInput(script.input);
    // Ends the run by itself: the window closes once the queued steps are used up, or when a key
    // is asked for and none is left. A script without input steps thus closes it at the first
    // poll.
    CloseWindowWhenInputEnds(true);
    QueueTypedText(script.typed);
    QueueRandomResults(script.random);
    LimitRun(script.maxMs, script.maxCalls);
    std::vector<uint64_t> wanted;
    bool wantLast = false;
    for (const ReplayShot& s : script.shots) {
        if (s.last) {
            wantLast = true;
        } else {
            wanted.push_back(s.index);
        }
    }
    KeepFrames(wantLast ? 1 : 0);  // a long run keeps no frame it will not write
    // Registered before the run because a frame is copied as it is presented. These copies are
    // apart from the ring of recent frames, so they survive even when the ring keeps none.
    CaptureFrames(wanted);
    std::vector<WatchedFile> watched;
    for (const std::string& name : script.watched) {
        WatchedFile file{name};
        TraceEvent ignored;
        LookAt(file, 0, ignored);  // what was there before the run is not a write
        watched.push_back(file);
    }
    uint64_t calls = 0;
    uint64_t withoutFrame = 0;
    bool stalled = false;
    // Also moves each file's remembered state forward, so a change is traced at the first look
    // after it and not again.
    auto look = [&](uint64_t time) {
        for (WatchedFile& file : watched) {
            TraceEvent event;
            if (LookAt(file, time, event) && trace.is_open()) trace << TraceLine(event) << '\n';
        }
    };
    // Always a sink, so that a long run without a trace file keeps no events in memory.
    SetTraceSink([&](const TraceEvent& e) {
        ++calls;
        // Comes before the call's own line, so that a write stands in the trace ahead of the call
        // at which it was noticed.
        if (!watched.empty() && IsLookPoint(e.op)) look(e.time);
        if (trace.is_open()) trace << TraceLine(e) << '\n';
        // A game looping without a frame (waiting for a peer that never comes, say) takes no step
        // of the input, and the virtual clock may stand still: the run ends here instead.
        withoutFrame = IsFrameOrInput(e.op) ? 0 : withoutFrame + 1;
        // With a limit of 3, the third call in a row without a frame closes the window. The flag
        // keeps later calls from closing it again and goes into the stats.
        if (withoutFrame >= script.maxCallsWithoutFrame && !stalled) {
            stalled = true;
            CloseWindow();
        }
    });

    result = entry();

    // Catches a write made after the last look point, while the working directory is still the
    // current one.
    look(Now());
    // The sink refers to locals of this function, so it must not outlive them.
    SetTraceSink(nullptr);
    // Taken before the final Reset, which starts the clock and the frame count afresh.
    if (stats != nullptr) *stats = ReplayStats{Now(), FrameCount(), calls, stalled};
    bool ok = true;
    for (const ReplayShot& s : script.shots) {
        // With no frame presented the subtraction wraps round; the condition below tests for that
        // before the index is used.
        uint64_t index = s.last ? FrameCount() - 1 : s.index;
        // A relative shot path is taken from the working directory, which is still current. A
        // failed shot is added to error and the remaining ones are still tried.
        if ((s.last && FrameCount() == 0) || !HasFrame(index) || !WriteFramePng(index, s.path)) {
            error += (error.empty() ? "" : "; ") + std::string("no frame for ") + s.path;
            ok = false;
        }
    }
    // Drops the captured frames with the test state, so it has to follow the writing of the shots.
    Reset();
    fs::current_path(base, ec);
    // A stream keeps its failed state, so one check after the flush covers the lines written
    // during the whole run.
    trace.flush();
    if (trace.is_open() && !trace) {
        error = "cannot write the trace";
        ok = false;
    }
    return ok;
}

}  // namespace kittest
