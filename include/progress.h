// The small window a long file manager command shows over the screen while
// it runs: what it does, the entry at hand, what is done (of the total
// where known) and a bar, with a Cancel button. A command that ends within
// about half a second shows none; the window is repainted a few times a
// second at most, so it costs the command next to nothing. Escape or a
// click on Cancel stops the command at its next look (between two blocks
// of a file); other keys are not for it and are dropped meanwhile.
#pragma once

#include <cstdint>

#include "label.h"
#include "treeops.h"
#include "window.h"

enum : uint8_t {
    PROGRESS_FILE = 0,   // one file copied: its bytes, of its size when known
    PROGRESS_TREE = 1,   // a tree copied: entries and bytes done
    PROGRESS_DELETE = 2, // a tree deleted: entries done
};

enum : int16_t {
    PROGRESS_W = 46,
    PROGRESS_H = 9,
    PROGRESS_TEXT_W = PROGRESS_W - 2,
};

// Times in hundredths of a second, as DOS tells the time.
enum : uint32_t {
    PROGRESS_SHOW_AFTER = 50, // a command running this long shows the window
    PROGRESS_REPAINT = 25,    // between two repaints at least
    PROGRESS_LOOK = 5,        // between two looks at the keyboard and mouse
};

class progress : public tree_watch {
  public:
    // title: the command; doing: what it does ("Copying:"); name: the entry
    // the command works on, before the entry at hand below it; total: the
    // bytes of a file copy, 0 when not known.
    progress(const char *title, const char *doing, const char *name, uint8_t kind,
             uint64_t total = 0);
    ~progress() override; // the window closes and the screen is repainted
    progress(const progress &) = delete;
    progress &operator=(const progress &) = delete;

    void begin(const char *entry, uint64_t size) override;
    bool go_on(const tree_report &so_far) override;

    bool shown() const { return box_ != nullptr; }

  private:
    bool open();
    void paint(const tree_report &so_far);
    void listen();
    void show_entry();
    void show_count(const tree_report &so_far);
    void show_bar(const tree_report &so_far);

    const char *title_;
    const char *doing_;
    const char *name_;
    uint8_t kind_;
    uint64_t total_;
    uint32_t started_;
    uint32_t looked_;
    uint32_t painted_ = 0;
    char entry_[2 * TREE_PATH_MAX + 2] = {}; // the name and the entry at hand below it
    uint64_t entry_size_ = 0;
    uint64_t entry_from_ = 0; // bytes done when the entry began
    uint64_t bytes_ = 0;      // as far as the last look
    bool stop_ = false;
    window *box_ = nullptr;
    label *entry_label_ = nullptr;
    label *count_label_ = nullptr;
    label *bar_label_ = nullptr;
};
