#include "platform/terminal_console.h"

#include "platform/pc.h"

namespace {

class terminal_console : public pc_console {
  public:
    pc_config machine() override {
        pc_config config;
        config.adapter = 1;
        config.video_mode = 7;
        config.mouse = pc_mouse::absent;
        return config;
    }
    void poll_input() override {}
    void idle() override {}
    int console_read_key() override { return 13; }
};

} // namespace

pc_console &terminal_console_instance() {
    static terminal_console console;
    return console;
}
