// A widget for tests: fills its rectangle with one character when drawn,
// records every call it gets, and answers events with chosen results.
#pragma once

#include <string>
#include <vector>

#include "draw.h"
#include "widget.h"

// Tests read the counters and vectors, and set the result fields to choose what the handlers
// return. Probes given the same log show their order relative to each other: with fills a and b,
// it may read "blur a", "focus b". The log is borrowed and must outlive the probe, since the
// destructor writes to it too.
class probe : public widget {
  public:
    probe(int16_t x, int16_t y, int16_t w, int16_t h, char fill = '#',
          std::vector<std::string> *log = nullptr)
        : widget(x, y, w, h), fill_(fill), log_(log) {}
    ~probe() override { note(std::string("~") + fill_); }

    void draw() override {
        ++draws;
        draw_fill(x, y, w, h, static_cast<uint8_t>(fill_), 15, 1);
    }
    uint8_t hotkey(uint8_t scan) override {
        hotkeys.push_back(scan);
        return hotkey_result;
    }
    // The struct keyword is needed because the method of the same name hides the type inside the
    // class.
    uint8_t key_event(const struct key_event &k) override {
        keys.push_back(k);
        return key_result;
    }
    uint8_t mouse_event(const struct mouse_event &m) override {
        mice.push_back(m);
        return mouse_result;
    }
    void focus() override {
        widget::focus();
        note(std::string("focus ") + fill_);
    }
    void blur() override {
        widget::blur();
        note(std::string("blur ") + fill_);
    }
    void set_damage(uint16_t bits) override {
        widget::set_damage(bits);
        damages.push_back(bits);
    }

    bool has_focus() const { return (flags & focused) != 0; }

    uint8_t key_result = 0, mouse_result = 0, hotkey_result = 0;
    int draws = 0;
    std::vector<struct key_event> keys;
    std::vector<struct mouse_event> mice;
    std::vector<uint8_t> hotkeys;
    std::vector<uint16_t> damages;

  private:
    void note(const std::string &what) {
        // Without a log, focus, blur and destruction leave no record; the vectors still fill.
        if (log_ != nullptr) {
            log_->push_back(what);
        }
    }
    char fill_;
    std::vector<std::string> *log_;
};
