// The DOS environment and console as the program sees them on the host: a
// POSIX LANG in its DOS form, the installed catalogs offered when the host
// sets no NLSPATH, and console text in the user's character set.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/dos.h"
#include "support/capture.h"
#include "support/temp_drives.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts back what was there.
class environment {
  public:
    ~environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }
    void set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string shown(const char *value) {
    return value ? value : "(unset)";
}

TEST(dos_environment, a_posix_lang_reads_in_its_dos_form) {
    const struct {
        const char *host;
        const char *dos;
    } cases[] = {
        {"de_DE.UTF-8", "de-DE"},
        {"fr_CA.ISO-8859-1@euro", "fr-CA"},
        {"es_ES@euro", "es-ES"},
        {"de_AT", "de-AT"},
        {"de.UTF-8", "de"},
        {"pt@euro", "pt"},
        {"fil_PH.UTF-8", "fil-PH"},
        // Already DOS forms, and the locales that name no language.
        {"de", "de"},
        {"de-DE", "de-DE"},
        {"en_US", "en-US"},
        {"C", "C"},
        {"POSIX", "POSIX"},
        {"C.UTF-8", "C.UTF-8"},
        {"POSIX.UTF-8", "POSIX.UTF-8"},
        {"", ""},
        {".UTF-8", ".UTF-8"},
    };
    environment env;
    for (const auto &c : cases) {
        env.set("LANG", c.host);
        EXPECT_EQ(shown(dos_getenv("LANG")), c.dos) << c.host;
    }
    env.set("LANG", nullptr);
    EXPECT_EQ(dos_getenv("LANG"), nullptr);
    // Other variables are the host's, untouched.
    env.set("LC_ALL", "de_DE.UTF-8");
    EXPECT_STREQ(dos_getenv("LC_ALL"), "de_DE.UTF-8");
}

// A value in UTF-8 reads in code page 437 where it can (a catalog path with
// accented letters then names its folder); one with a character code page
// 437 lacks stays as the host has it.
TEST(dos_environment, values_read_in_code_page_437_where_they_can) {
    temp_drives drives(1);
    drives.make_dir("C:\\Übersetzungen");
    environment env;
    env.set("NLSPATH", "C:\\Übersetzungen;D:\\NLS");
    EXPECT_STREQ(dos_getenv("NLSPATH"), "C:\\\x9A"
                                        "bersetzungen;D:\\NLS");
    dos_stat_t status;
    EXPECT_EQ(dos_stat("C:\\\x9A"
                       "bersetzungen",
                       &status),
              0);
    env.set("NLSPATH", "C:\\Москва");
    EXPECT_STREQ(dos_getenv("NLSPATH"), "C:\\Москва");
}

// Where the installed catalogs are depends on the program's own path, so
// this runs in a second process: this test binary linked into an installed
// tree of its own. The child prints what it sees.
const char *const child_setting = "KESTREL_ENVIRONMENT_CHILD";

TEST(dos_environment_child, prints_nlspath) {
    if (std::getenv(child_setting) == nullptr) {
        GTEST_SKIP() << "runs as the child of dos_environment_installed";
    }
    std::printf("NLSPATH=%s\n", shown(dos_getenv("NLSPATH")).c_str());
}

class dos_environment_installed : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/kestrel-env-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        prefix_ = name;
        fs::create_directories(prefix_ / "bin");
        fs::create_directories(prefix_ / "share" / "kestrel" / "nls");
        program_ = prefix_ / "bin" / "kestrel";
        fs::path self = fs::read_symlink("/proc/self/exe");
        std::error_code error;
        fs::create_hard_link(self, program_, error);
        if (error) {
            fs::copy_file(self, program_);
        }
    }
    void TearDown() override { fs::remove_all(prefix_); }

    // What the child sees as NLSPATH with these drives and host settings.
    std::string child_nlspath(const std::string &drives, const std::string &settings = "") {
        std::string command = "env -u NLSPATH " + settings + " " + child_setting +
                              "=1 KESTREL_DRIVES='" + drives + "' '" + program_.string() +
                              "' --gtest_filter=dos_environment_child.* 2>&1";
        FILE *output = popen(command.c_str(), "r");
        std::string seen;
        char line[1024];
        while (std::fgets(line, sizeof line, output) != nullptr) {
            if (std::strncmp(line, "NLSPATH=", 8) == 0) {
                seen = line + 8;
                seen.pop_back();
            }
        }
        EXPECT_EQ(pclose(output), 0);
        return seen;
    }

    fs::path prefix_, program_;
};

TEST_F(dos_environment_installed, the_installed_catalogs_are_offered_when_the_host_sets_none) {
    const std::string tree = prefix_.string();
    EXPECT_EQ(child_nlspath("C=" + tree), "C:\\share\\kestrel\\nls");
    EXPECT_EQ(child_nlspath("C=/tmp;D=" + tree), "D:\\share\\kestrel\\nls");
    // A directory that no drive reaches cannot be offered as a DOS path.
    EXPECT_EQ(child_nlspath("C=" + tree + "/bin"), "(unset)");
    // An NLSPATH of the host's own stays exactly as it is, even empty.
    EXPECT_EQ(child_nlspath("C=" + tree, "NLSPATH='C:\\NLS;D:\\X'"), "C:\\NLS;D:\\X");
    EXPECT_EQ(child_nlspath("C=" + tree, "NLSPATH="), "");
    // No installed catalogs: nothing is offered.
    fs::remove_all(prefix_ / "share");
    EXPECT_EQ(child_nlspath("C=" + tree), "(unset)");
}

// Standard output and error are the DOS console: code page 437 text there
// reaches the host in the user's character set; files get the bytes.
TEST(dos_console, text_on_standard_handles_is_in_the_hosts_character_set) {
    const char text[] = "f\x81r \x84\x94\x81\xe1 \xc4\xb3\r\n\t\a\x1b!";
    const unsigned length = sizeof text - 1;
    const struct {
        const char *lc_all;
        const char *lang;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, "für äöüß ─│\r\n\t\a\x1b!"},
        {nullptr, "de", "für äöüß ─│\r\n\t\a\x1b!"}, // a catalog language names no charset
        {"de_DE.UTF-8", nullptr, "für äöüß ─│\r\n\t\a\x1b!"},
        {"de_DE.ISO-8859-1", "de_DE.UTF-8", "f\xfcr \xe4\xf6\xfc\xdf ??\r\n\t\a\x1b!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(shown(c.lc_all) + " " + shown(c.lang));
        environment env;
        env.set("LC_ALL", c.lc_all);
        env.set("LC_CTYPE", nullptr);
        env.set("LANG", c.lang);
        for (int handle : {1, 2}) {
            captured_output out(handle);
            int written = dos_write(handle, text, length);
            EXPECT_EQ(out.finish(), c.expected);
            EXPECT_EQ(written, static_cast<int>(length));
        }
    }

    temp_drives drives(1);
    int file = dos_open("C:\\raw.txt", DOS_O_WRONLY | DOS_O_CREAT);
    ASSERT_GE(file, 0);
    EXPECT_EQ(dos_write(file, text, length), static_cast<int>(length));
    dos_close(file);
    EXPECT_EQ(drives.read("C:\\raw.txt"), std::string(text, length));
}

} // namespace
