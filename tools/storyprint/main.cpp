// storyprint: prints the cast, every scene's pages and every lesson as plain text, one line of
// four tab-separated columns each: stage, page (or "lesson"), y (or "-" for a step that is not
// text), and the text (a step is shown in brackets). Usage: storyprint [STAGE...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "kit/kit.h"
#include "story/cast.h"
#include "story/story.h"

namespace {

std::string Number(int32_t v) {
    return std::to_string(v);
}

void Row(int32_t stage, const std::string& page, const std::string& y, const std::string& text) {
    std::printf("%d\t%s\t%s\t%s\n", stage, page.c_str(), y.c_str(), text.c_str());
}

// A play type without a name here is shown as its number, so no value is lost from the listing.
std::string PlayType(int32_t type) {
    switch (type) {
        case PlayWait:
            return "PlayWait";
        case PlayBackground:
            return "PlayBackground";
        case PlayLoop:
            return "PlayLoop";
        default:
            return Number(type);
    }
}

// The visitor for one page's steps: std::visit picks the overload that matches the step's type.
// There is no catch-all overload, so a new step type normally needs one here before the program
// builds. Each instance carries the stage and page that start its rows.
struct StepPrinter {
    int32_t stage;
    std::string page;

    void Mark(const std::string& text) const { Row(stage, page, "-", "[" + text + "]"); }

    void operator()(const PageText& s) const {
        // One row per line of text, so a step without lines leaves no trace in the output.
        for (const StoryLine& line : s.Lines) Row(stage, page, Number(line.Y), line.Text);
    }
    void operator()(const PageWaitKey&) const { Mark("PageWaitKey"); }
    void operator()(const PagePicture& s) const {
        Mark("PagePicture " + std::string(s.File) + " " + Number(s.X) + " " + Number(s.Y) + " " +
             Number(s.Transparent));
    }
    void operator()(const PageCutIn& s) const { Mark("PageCutIn " + std::string(s.File)); }
    void operator()(const PageSound& s) const {
        Mark("PageSound " + std::string(s.File) + " " + PlayType(s.PlayType));
    }
    void operator()(const PageMusicStart& s) const {
        Mark("PageMusicStart " + std::string(s.File) + " " + PlayType(s.PlayType));
    }
    void operator()(const PageMusicHalt&) const { Mark("PageMusicHalt"); }
    // Prints a row with the frame count, then one row per frame. A presented frame with pictures a
    // and b, a wait of 80 and neither named sound becomes "[frame: a b, presented, 80 ms]".
    void operator()(const PagePictureSequence& s) const {
        Mark("PagePictureSequence of " + Number(static_cast<int32_t>(s.Frames.size())) + " frames");
        for (const SequenceFrame& f : s.Frames) {
            std::string text = "frame:";
            for (const SequencePicture& p : f.Pictures) {
                text += ' ';
                text += p.File;
            }
            text += f.Show == FrameShow::Presented ? ", presented" : ", copied";
            // Sounds are matched by address, not by content, so a frame that points to anything
            // else gets no sound label.
            if (f.Sound == &DamageSound) text += ", DamageSound";
            if (f.Sound == &JingleSound) text += ", JingleSound";
            text += ", " + Number(f.WaitMs) + " ms";
            Mark(text);
        }
    }
};

// An empty list means that no stage was asked for, and then every stage matches.
bool Wanted(const std::vector<int32_t>& stages, int32_t stage) {
    if (stages.empty()) return true;
    for (int32_t s : stages) {
        if (s == stage) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int32_t> stages;
    // The list only filters. Output keeps the order of the story tables, and a stage named twice
    // is still printed once.
    for (int i = 1; i < argc; ++i) stages.push_back(static_cast<int32_t>(std::atoi(argv[i])));

    // The cast belongs to no stage, so it is left out as soon as a stage is named. Its rows start
    // with "cast" or "figure" instead of a stage number.
    if (stages.empty()) {
        std::printf("# cast: id, full name, nickname\n");
        for (const CastMember& m : Cast) {
            std::printf("cast\t%d\t%s\t%s\n", m.Id, m.FullName, m.Nickname);
        }
        for (const SideFigure& f : SideFigures) {
            std::printf("figure\t%s\t%s\t%s\n", f.Picture, f.Name, f.Role);
        }
    }
    std::printf("# scenes: stage, page, y, line\n");
    for (const StoryStageScript* scene : StoryScriptStages()) {
        if (!Wanted(stages, scene->Stage)) continue;
        for (const StoryPage& page : scene->Pages) {
            // Built anew for each page, since its stage and page number go into every row it
            // prints.
            StepPrinter printer{scene->Stage, Number(page.PageNumber)};
            for (const StoryStep& step : page.Steps) std::visit(printer, step);
            // The skip is a property of the page, not a step, so its row follows the page's steps.
            // A Skip of 2 on page 5 of stage 3 gives 3, 5, "-" and "[Skip 2]"; 0 prints nothing.
            // SkipToEnd is tested first so that it appears by name and not as a number.
            if (page.Skip == SkipToEnd) {
                printer.Mark("SkipToEnd");
            } else if (page.Skip != 0) {
                printer.Mark("Skip " + Number(page.Skip));
            }
        }
    }
    std::printf("# lessons: stage, lesson, y, line\n");
    // Lessons have no pages, so the word "lesson" fills that column and the rows keep the four
    // columns of the scenes.
    for (const Lesson& lesson : Lessons) {
        if (!Wanted(stages, lesson.Stage)) continue;
        for (const StoryLine& line : lesson.Lines) {
            Row(lesson.Stage, "lesson", Number(line.Y), line.Text);
        }
    }
    return 0;
}
