// The file manager's commands on the scripted console and temporary
// drives: the clipboard, rename, new directory, delete, the attribute
// toggles, open and exit, with the entry ".." never taken or changed,
// nothing pasted onto or into itself, and open running exactly the file.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

#include <gtest/gtest.h>

#include "desktop.h"
#include "fm.h"
#include "fmcommands.h"
#include "platform/dos.h"
#include "support/ordinary_user.h"
#include "support/shell_session.h"
#include "support/small_disk.h"
#include "wm.h"

namespace {

// ASSERT_EQ returns from the function it stands in, so a failure here marks the test as failed but
// the test body still goes on to its next line.
void set_attributes(const char *path, unsigned attributes) {
    ASSERT_EQ(dos_setfileattr(path, attributes), 0u) << path;
}

// Three rounds of the 256 values give 768 bytes, with NUL, carriage return, line feed and 0x1A
// among them. A copy that stopped at a NUL, translated line ends or took 0x1A for the end of a
// text would come out different.
std::string every_byte_value() {
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    return bytes;
}

// The session with the file manager shown and active, in a directory.
class commands : public ::testing::Test {
  protected:
    // The order matters: the directories must exist before the change into C:\WORK, and the file
    // manager reads its start directory before it is shown, so that C:\WORK is slot 0 of the
    // history. If the ASSERT fails, googletest does not run the test body.
    void SetUp() override {
        s.drives.make_dir("C:\\WORK");
        s.drives.make_dir("C:\\OTHER");
        ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
        fm_read_start_directory();
        s.open_file_manager();
    }

    // As the drive list goes to another drive: selected first, then entered.
    void go(const char *path) {
        // Clearing bit 0x20 turns a small letter into its capital, so 'd' (0x64) becomes 'D'
        // (0x44) and gives drive 4, as A: is 1. The test for an empty string comes first so that
        // path[1] is not read past its end. A path without a drive letter stays on the current
        // drive.
        if (path[0] != '\0' && path[1] == ':') {
            dos_setdrive(static_cast<unsigned>((path[0] & ~0x20) - 'A' + 1));
        }
        // NAV_GO records the move in the history, so a test that checks fm_history_pos has to
        // count its calls of go() as well.
        fm_navigate(path, NAV_GO);
    }

    // Marks the entry and runs a command on it, with the dialog keys for
    // the commands that ask.
    void on(const std::string &name, menuitem_callback command,
            const std::vector<std::string> &keys = {}, bool tells = false) {
        // The refresh lists what the test has just written to the drive, without which the entry
        // could not be found. It also drops an earlier choice, so the mark is a first choice and
        // does not open the entry.
        s.refresh();
        s.mark(name);
        // The keys are queued before the command is called, because the command reads them from
        // inside its own dialog and does not return until the dialog is closed.
        s.keys(keys);
        // The message box comes after the dialog, so its steps are queued behind the dialog's
        // keys. A test whose box comes with no dialog may also call expect_told() itself before
        // on().
        if (tells) {
            expect_told();
        }
        command(nullptr, 0);
        // A step left over means that a dialog or box the test counted on did not appear. It would
        // otherwise be taken by the next command and confuse a later check.
        EXPECT_EQ(s.console.steps_left(), 0u);
    }

    // The toggle the menu flips before it runs an attribute command.
    void toggle(const std::string &name, int item, menuitem_callback command) {
        // Marking the entry sets the check marks of the Edit items from its attributes, so the
        // flip has to come after it. For a file with "A---" the Archive item is checked; the flip
        // leaves it unchecked, and the command, which is handed the item, clears the attribute.
        s.refresh();
        s.mark(name);
        fm_edit_items[item].flags ^= MENUITEM_CHECKED;
        command(&fm_edit_items[item], 0);
    }

    // The next message box is read and closed with Enter: what it said
    // goes to told, as "Title: text".
    void expect_told() {
        // The text is read by a step of the script, not at once, since the box exists only while
        // the command is running. This must therefore be called before the command that shows the
        // box; without the Enter the box would stay open.
        s.console.then([this] { told.push_back(without_blanks(s.message_box_text())); })
            .key("Enter");
    }

    // What the boxes said, as the user reads it (the blanks of its wrapping aside).
    void expect_told_were(const std::vector<std::string> &messages) {
        // The whole list is compared, so a missing box fails as well as a wrong text or a wrong
        // order. It is emptied afterwards so that the next round of a loop starts from nothing.
        // The blanks are dropped on both sides, because the box breaks its lines where its width
        // demands.
        EXPECT_EQ(told, without_blanks(messages));
        told.clear();
    }

    // googletest builds a new fixture for each test, so the drives and the console script are not
    // shared between tests.
    shell_session s;
    // The texts of the boxes in the order they were shown, added by the steps that expect_told()
    // queues.
    std::vector<std::string> told;
};

// The first paste uses the clipboard up. The second is made visible by changing the pasted file in
// between: had it copied again, the changed text would be gone.
TEST_F(commands, copy_and_paste_elsewhere_then_a_second_paste_does_nothing) {
    s.drives.write("C:\\WORK\\FIRST.TXT", "first");
    s.drives.write("C:\\WORK\\BYTES.BIN", every_byte_value());
    on("FIRST.TXT", fm_copy);
    on("BYTES.BIN", fm_copy); // the clipboard keeps only the last
    EXPECT_EQ(clip_mode, CLIP_COPY);
    EXPECT_STREQ(clip_name, "BYTES.BIN");
    EXPECT_STREQ(clip_path, "C:\\WORK\\BYTES.BIN");
    go("D:\\");
    fm_paste(nullptr, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing all 768 raw bytes to the
    // terminal.
    EXPECT_TRUE(s.drives.read("D:\\BYTES.BIN") == every_byte_value());
    EXPECT_FALSE(s.drives.exists("D:\\FIRST.TXT"));
    EXPECT_GE(s.index_of("BYTES.BIN"), 0); // listed at once
    EXPECT_EQ(clip_mode, CLIP_NONE);
    EXPECT_STREQ(clip_name, "");

    // This text differs from the source, so it can survive the next paste only if that paste
    // writes nothing.
    s.drives.write("D:\\BYTES.BIN", "changed");
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("D:\\BYTES.BIN"), "changed");
    EXPECT_TRUE(s.drives.read("C:\\WORK\\BYTES.BIN") == every_byte_value());
}

// The older text is 24 characters and the new one 3. A copy that wrote over the old file without
// cutting it to length would leave "newolder and longer note".
TEST_F(commands, a_copied_file_pasted_over_an_older_one_replaces_it) {
    s.drives.write("C:\\WORK\\NOTE.TXT", "new");
    s.drives.write("C:\\OTHER\\NOTE.TXT", "an older and longer note");
    on("NOTE.TXT", fm_copy);
    go("C:\\OTHER");
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("C:\\OTHER\\NOTE.TXT"), "new");
}

// Cut only fills the clipboard; the move is made by Paste. Within C: a file and a whole directory
// change places, while a paste on D: is refused with a message and the source stays where it was.
TEST_F(commands, cut_and_paste_moves_within_a_drive_and_not_across_drives) {
    s.drives.write("C:\\WORK\\MOVE.TXT", "moving");
    s.drives.write("C:\\WORK\\STAY.TXT", "staying");
    s.drives.make_dir("C:\\WORK\\TREE");
    s.drives.write("C:\\WORK\\TREE\\IN.TXT", "inside");
    on("MOVE.TXT", fm_cut);
    EXPECT_TRUE(s.drives.exists("C:\\WORK\\MOVE.TXT")); // nothing happens before Paste
    go("C:\\OTHER");
    fm_paste(nullptr, 0);
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\MOVE.TXT"));
    EXPECT_EQ(s.drives.read("C:\\OTHER\\MOVE.TXT"), "moving");

    // on() looks for the entry in the directory shown, so the test has to return to C:\WORK before
    // it can cut the next one.
    go("C:\\WORK");
    on("TREE", fm_cut);
    go("C:\\OTHER");
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("C:\\OTHER\\TREE\\IN.TXT"), "inside");

    go("C:\\WORK");
    on("STAY.TXT", fm_cut);
    go("D:\\");
    // Queued before the paste, because fm_paste waits inside the call until the box is closed.
    expect_told();
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("C:\\WORK\\STAY.TXT"), "staying");
    EXPECT_FALSE(s.drives.exists("D:\\STAY.TXT"));
    // The refused move empties the clipboard too, so a later paste does not try it again.
    EXPECT_EQ(clip_mode, CLIP_NONE);
    expect_told_were({"Paste: Cannot move STAY.TXT: not the same drive. Nothing was moved."});
}

// Neither file would be listed under the filters at start, yet both must arrive: the copy takes
// what the directory holds, not what the window shows.
TEST_F(commands, a_copied_tree_is_pasted_whole_with_its_hidden_and_system_files) {
    s.drives.make_dir("C:\\WORK\\TREE");
    s.drives.make_dir("C:\\WORK\\TREE\\SUB");
    s.drives.write("C:\\WORK\\TREE\\SUB\\IO.SYS", "system");
    s.drives.write("C:\\WORK\\TREE\\.hidden", "hidden");
    // System and hidden are kept in extended attributes. Where the host has none, the file stays
    // an ordinary one and the checks below still hold.
    if (s.drives.xattrs()) {
        set_attributes("C:\\WORK\\TREE\\SUB\\IO.SYS", DOS_A_SYSTEM | DOS_A_HIDDEN);
    }
    on("TREE", fm_copy);
    go("D:\\");
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("D:\\TREE\\SUB\\IO.SYS"), "system");
    EXPECT_EQ(s.drives.read("D:\\TREE\\.hidden"), "hidden");
    // The copy is a new file with the archive attribute alone; system and hidden are not carried
    // over from the source.
    EXPECT_EQ(attributes_or_error("D:\\TREE\\SUB\\IO.SYS"), unsigned{DOS_A_ARCH});
}

// Pasting where the copy came from would empty the file before reading
// it, and a directory pasted into itself would be copied without end.
TEST_F(commands, paste_never_destroys_or_endlessly_copies_its_source) {
    // The cases cover a file pasted where it lies, a directory pasted into itself, one pasted into
    // its own subdirectory by copy and by cut, and a directory cut and pasted back where it lies.
    s.drives.write("C:\\WORK\\SELF.TXT", "precious");
    s.drives.make_dir("C:\\WORK\\TREE");
    s.drives.make_dir("C:\\WORK\\TREE\\SUB");
    s.drives.write("C:\\WORK\\TREE\\SUB\\F.TXT", "f");
    struct {
        const char *entry;
        menuitem_callback take;
        const char *paste_in;
    } cases[] = {
        {"SELF.TXT", fm_copy, "C:\\WORK"},
        {"TREE", fm_copy, "C:\\WORK\\TREE"},
        {"TREE", fm_copy, "C:\\WORK\\TREE\\SUB"},
        {"TREE", fm_cut, "C:\\WORK\\TREE\\SUB"},
        {"TREE", fm_cut, "C:\\WORK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " in " + c.paste_in);
        // The round before ended in its paste directory, and the entries to take are listed in
        // C:\WORK.
        go("C:\\WORK");
        on(c.entry, c.take);
        go(c.paste_in);
        expect_told();
        fm_paste(nullptr, 0);
        expect_told_were({"Paste: Cannot paste " + std::string(c.entry) + " onto or into itself."});
        EXPECT_EQ(s.drives.read("C:\\WORK\\SELF.TXT"), "precious");
        EXPECT_EQ(s.drives.read("C:\\WORK\\TREE\\SUB\\F.TXT"), "f");
        // These are the places where a wrong paste would put the copy: TREE pasted in C:\WORK\TREE
        // would make TREE\TREE, and pasted in SUB it would make SUB\TREE.
        EXPECT_FALSE(s.drives.exists("C:\\WORK\\TREE\\TREE"));
        EXPECT_FALSE(s.drives.exists("C:\\WORK\\TREE\\SUB\\TREE"));
        EXPECT_EQ(clip_mode, CLIP_NONE);
    }
}

// ".." names the parent directory, which holds the current one: deleting,
// renaming, taking or changing it is never what the entry means.
TEST_F(commands, the_parent_entry_is_never_taken_or_changed) {
    // KEEP.TXT is put on the clipboard first so that a Cut or Copy that took ".." would show as a
    // changed clip_name. With an empty clipboard the test could not tell a refusal from a
    // clipboard emptied by mistake.
    s.drives.write("C:\\WORK\\KEEP.TXT", "keep");
    on("KEEP.TXT", fm_copy);
    int repaints_before = wm_repaints;
    unsigned parent = attributes_or_error("C:\\");
    struct {
        const char *name;
        menuitem_callback command;
    } cases[] = {
        {"Cut", fm_cut},
        {"Copy", fm_copy},
        {"Rename", fm_rename},
        {"Delete", fm_delete},
        {"Archive", fm_attr_archive},
        {"Hidden", fm_attr_hidden},
        {"Read Only", fm_attr_read_only},
        {"System", fm_attr_system},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s.refresh();
        s.mark("..");
        repaints_before = wm_repaints;
        // A copy of the item gets the flipped mark, so the attribute commands are really asked for
        // a change while the menu's own item keeps its state for the next round.
        menuitem toggled = fm_edit_items[FM_EDIT_ARCHIVE];
        toggled.flags ^= MENUITEM_CHECKED;
        c.command(&toggled, 0); // no dialog is shown: the script is empty
        // An unchanged count shows that the command returned before it drew a dialog or refreshed
        // the whole screen.
        EXPECT_EQ(wm_repaints, repaints_before);
        EXPECT_EQ(s.drives.read("C:\\WORK\\KEEP.TXT"), "keep");
        EXPECT_TRUE(s.drives.exists("C:\\OTHER"));
        EXPECT_EQ(attributes_or_error("C:\\"), parent);
        EXPECT_EQ(clip_mode, CLIP_COPY);
        EXPECT_STREQ(clip_name, "KEEP.TXT");
    }
}

// FILE.TXT is there to be hit: a command that fell back on some entry when none is chosen would
// take, change, rename or delete it.
TEST_F(commands, nothing_chosen_means_nothing_done) {
    s.drives.write("C:\\WORK\\FILE.TXT", "file");
    s.refresh(); // no entry is chosen after a refresh
    for (menuitem_callback command :
         {fm_open, fm_cut, fm_copy, fm_rename, fm_delete, fm_attr_archive, fm_attr_read_only}) {
        command(&fm_edit_items[FM_EDIT_ARCHIVE], 0);
    }
    EXPECT_EQ(s.drives.read("C:\\WORK\\FILE.TXT"), "file");
    EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_ARCH});
    EXPECT_EQ(clip_mode, CLIP_NONE);
    // Opening a file clears the console once before it runs, so a count of 0 shows that fm_open
    // did not get that far.
    EXPECT_EQ(s.console.console_clears(), 0);
}

// The clipboard holds any name the host can give; a path too long for it
// is not taken, and a destination too long is not pasted to.
TEST_F(commands, long_names_are_taken_whole_and_paths_too_long_not_at_all) {
    std::string long_name(200, 'n');
    s.drives.write("C:\\WORK\\" + long_name, "long");
    on(long_name, fm_copy);
    EXPECT_EQ(clip_name, long_name);
    go("D:\\");
    fm_paste(nullptr, 0);
    EXPECT_EQ(s.drives.read("D:\\" + long_name), "long");

    s.drives.write("C:\\WORK\\SHORT.TXT", "short");
    go("C:\\WORK");
    on("SHORT.TXT", fm_copy);
    // 3 + 100 characters for the directory, a backslash and the 200 of the name make 304, too long
    // for the clipboard's path although name and directory would each fit alone.
    std::string deep = "C:\\" + std::string(100, 'd');
    s.drives.make_dir(deep);
    s.drives.write(deep + "\\" + long_name, "long");
    go(deep.c_str());
    expect_told();
    on(long_name, fm_copy); // its path would not fit: the clipboard keeps SHORT.TXT
    EXPECT_STREQ(clip_name, "SHORT.TXT");
    // 3 + 120 characters, a backslash and 135 more come to 259. The directory itself can still be
    // entered, but "\SHORT.TXT" would bring the destination to 269.
    deep = "D:\\" + std::string(120, 'd');
    s.drives.make_dir(deep);
    std::string deeper = deep + "\\" + std::string(135, 'e'); // 259 characters
    s.drives.make_dir(deeper);
    go(deeper.c_str());
    expect_told();
    fm_paste(nullptr, 0); // 259 + "\SHORT.TXT" would not fit either
    EXPECT_FALSE(s.drives.exists(deeper + "\\SHORT.TXT"));
    // Unlike a paste onto itself or a move across drives, this refusal keeps the clipboard, so the
    // user can go to a shorter directory and paste there.
    EXPECT_EQ(clip_mode, CLIP_COPY);
    // The command's name stands twice because the first is the title of the box and the second
    // begins its text.
    expect_told_were({"Copy: Copy: the path is too long to work with here. Nothing was done.",
                      "Paste: Paste: the path is too long to work with here. Nothing was done."});
}

// An ordinary file, a read-only file, a tree, a tree with a read-only file in it and a link are
// deleted in turn. What cannot be deleted is told, and the rest goes all the same.
TEST_F(commands, delete_takes_files_and_whole_trees_but_leaves_read_only_files) {
    s.drives.write("C:\\WORK\\GONE.TXT", "gone");
    s.drives.write("C:\\WORK\\LOCKED.TXT", "locked");
    set_attributes("C:\\WORK\\LOCKED.TXT", DOS_A_RDONLY);
    s.drives.make_dir("C:\\WORK\\TREE");
    s.drives.make_dir("C:\\WORK\\TREE\\SUB");
    s.drives.write("C:\\WORK\\TREE\\SUB\\A.TXT", "a");
    s.drives.make_dir("C:\\WORK\\KEPT");
    s.drives.write("C:\\WORK\\KEPT\\B.TXT", "b");
    s.drives.write("C:\\WORK\\KEPT\\LOCKED.TXT", "locked");
    set_attributes("C:\\WORK\\KEPT\\LOCKED.TXT", DOS_A_RDONLY);
    // The host resolves the link from the directory it lies in, so "../OTHER" leads to C:\OTHER.
    // Deleting the link must remove the link and not go through it to SAFE.TXT.
    s.drives.make_link("../OTHER", "C:\\WORK\\LINK");
    s.drives.write("C:\\OTHER\\SAFE.TXT", "safe");

    for (const char *name : {"GONE.TXT", "LOCKED.TXT", "TREE", "KEPT", "LINK"}) {
        // Only these two show a box. Queuing its keys for the others would leave steps unread, and
        // the last check in on() would fail.
        if (std::string(name) == "LOCKED.TXT" || std::string(name) == "KEPT") {
            expect_told();
        }
        on(name, fm_delete);
    }
    // The count for KEPT is 2 because the read-only file stays and so the directory that holds it
    // cannot be removed either. B.TXT beside it is gone, which shows that one failure does not end
    // the deletion.
    expect_told_were({"Delete: Cannot delete LOCKED.TXT: access denied.",
                      "Delete: KEPT was not deleted whole. Entries not deleted: 2. The first: "
                      "KEPT\\LOCKED.TXT, access denied."});
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\GONE.TXT"));
    EXPECT_EQ(s.drives.read("C:\\WORK\\LOCKED.TXT"), "locked");
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\TREE"));
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\KEPT\\B.TXT"));
    EXPECT_EQ(s.drives.read("C:\\WORK\\KEPT\\LOCKED.TXT"), "locked");
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\LINK"));
    EXPECT_EQ(s.drives.read("C:\\OTHER\\SAFE.TXT"), "safe");
    // The entries are looked up in the window's list, not on the drive, so this also checks that
    // the list was refreshed after the delete.
    EXPECT_EQ(s.index_of("TREE"), -1);
    EXPECT_GE(s.index_of("KEPT"), 0);
}

// The steps build on one another: FILE.TXT goes from archive to nothing, then read-only, then with
// hidden, then with system, and at last hidden is taken away again. At each step the other bits
// must stay as they were.
TEST_F(commands, attribute_toggles_change_one_bit_as_the_marks_show) {
    s.drives.write("C:\\WORK\\FILE.TXT", "file");
    s.drives.make_dir("C:\\WORK\\DIR");
    EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_ARCH});
    toggle("FILE.TXT", FM_EDIT_ARCHIVE, fm_attr_archive); // shown checked: now cleared
    EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), 0u);
    toggle("FILE.TXT", FM_EDIT_READ_ONLY, fm_attr_read_only);
    EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_RDONLY});
    // Read-only is also kept in the host's mode: 0222 is the write bit of owner, group and others,
    // and all three must be off.
    EXPECT_EQ(s.drives.mode("C:\\WORK\\FILE.TXT") & 0222, 0u);
    if (s.drives.xattrs()) {
        toggle("FILE.TXT", FM_EDIT_HIDDEN, fm_attr_hidden);
        EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_RDONLY | DOS_A_HIDDEN});
        EXPECT_EQ(s.index_of("FILE.TXT"), -1); // hidden now, by the default filters
        // toggle() finds the entry by name in the list, so a hidden or system file must be shown
        // before it can be changed again.
        show_hidden = show_system = 1;
        toggle("FILE.TXT", FM_EDIT_SYSTEM, fm_attr_system);
        EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"),
                  unsigned{DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM});
        toggle("FILE.TXT", FM_EDIT_HIDDEN, fm_attr_hidden);
        EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_RDONLY | DOS_A_SYSTEM});
        toggle("DIR", FM_EDIT_HIDDEN, fm_attr_hidden); // the directory bit is kept
        EXPECT_EQ(attributes_or_error("C:\\WORK\\DIR"), unsigned{DOS_A_SUBDIR | DOS_A_HIDDEN});
    }
}

// The toggles as an ordinary user, the owner of the file: hidden, system
// and archive change on a read-only file as well, and it stays read-only.
TEST(commands_as_owner, every_toggle_works_on_a_read_only_file) {
    // The superuser may write to a file whatever its mode says, so the same steps run as root
    // would prove nothing. For the owner, a file without write permission refuses changes to its
    // user extended attributes, which is where hidden, system and archive are kept.
    as_ordinary_user([] {
        shell_session s;
        if (!s.drives.xattrs()) {
            return; // nothing but read-only can change there
        }
        s.drives.write("C:\\FILE.TXT", "file");
        fm_read_start_directory();
        s.open_file_manager();
        // From the second step on the file is hidden, and it could not be marked if the filters
        // left it out of the list.
        show_hidden = show_system = 1;
        const struct {
            int item;
            menuitem_callback command;
            // Read-only comes first so that the other three steps meet a read-only file. Each
            // value holds the result of the steps before it; archive is set from the start, so its
            // toggle is the one that clears a bit.
            unsigned attributes;
        } steps[] = {
            {FM_EDIT_READ_ONLY, fm_attr_read_only, DOS_A_ARCH | DOS_A_RDONLY},
            {FM_EDIT_HIDDEN, fm_attr_hidden, DOS_A_ARCH | DOS_A_RDONLY | DOS_A_HIDDEN},
            {FM_EDIT_SYSTEM, fm_attr_system,
             DOS_A_ARCH | DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM},
            {FM_EDIT_ARCHIVE, fm_attr_archive, DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.item);
            s.refresh();
            s.mark("FILE.TXT");
            fm_edit_items[step.item].flags ^= MENUITEM_CHECKED;
            step.command(&fm_edit_items[step.item], 0);
            EXPECT_EQ(attributes_or_error("C:\\FILE.TXT"), step.attributes);
            EXPECT_EQ(s.drives.mode("C:\\FILE.TXT") & 0222, 0u);
        }
    });
}

// Here the real menu flips the mark and calls the command, where the other tests do both by hand
// through toggle().
TEST_F(commands, attributes_change_through_the_edit_menu) {
    s.drives.write("C:\\WORK\\FILE.TXT", "file");
    s.refresh();
    s.mark("FILE.TXT");
    // Edit, down past Cut, Copy, Paste and Rename to Change Attribute, into
    // its submenu, down to Read Only.
    s.keys({"E", "Down", "Down", "Down", "Down", "Enter", "Down", "Down", "Enter"});
    // From Cut four steps down lead to Change Attribute, and in its submenu two steps down from
    // the first item lead to Read Only. An item added or moved in either menu changes the keys
    // needed here. The file had the archive attribute already, so both bits are expected.
    s.run_script();
    EXPECT_EQ(attributes_or_error("C:\\WORK\\FILE.TXT"), unsigned{DOS_A_ARCH | DOS_A_RDONLY});
}

// A link's attributes cannot be changed: every toggle on a link to a file
// or a directory leaves what it leads to (here on the other drive) with
// its mode and its stored attributes.
TEST_F(commands, attribute_toggles_on_a_link_leave_its_target_alone) {
    s.drives.write("D:\\TARGET.TXT", "target");
    // The mode is set outright so that the exact comparison below does not depend on the umask the
    // test runs under.
    chmod(s.drives.host("D:\\TARGET.TXT").c_str(), 0644);
    s.drives.make_dir("D:\\FOLDER");
    chmod(s.drives.host("D:\\FOLDER").c_str(), 0755);
    s.drives.make_link(s.drives.host("D:\\TARGET.TXT"), "C:\\WORK\\FILELINK");
    s.drives.make_link(s.drives.host("D:\\FOLDER"), "C:\\WORK\\DIRLINK");
    // Reads the attribute straight from the host, past the DOS layer under test. The value has no
    // ending NUL, so the string is built from the length returned; a negative length means that
    // nothing could be read.
    auto stored = [&](const char *path) {
        char value[64];
        ssize_t length =
            getxattr(s.drives.host(path).c_str(), "user.DOSATTRIB", value, sizeof value);
        return length < 0 ? std::string("(none)") : std::string(value, size_t(length));
    };
    const struct {
        int item;
        menuitem_callback command;
    } toggles[] = {{FM_EDIT_READ_ONLY, fm_attr_read_only},
                   {FM_EDIT_HIDDEN, fm_attr_hidden},
                   {FM_EDIT_SYSTEM, fm_attr_system},
                   {FM_EDIT_ARCHIVE, fm_attr_archive}};
    show_hidden = show_system = 1;
    for (const auto &[link, target] :
         {std::pair{"FILELINK", "D:\\TARGET.TXT"}, std::pair{"DIRLINK", "D:\\FOLDER"}}) {
        // Two links and four toggles make eight refusals, each with its own message. A command
        // that followed the link would change the mode for Read Only and the stored attribute for
        // the others.
        for (const auto &t : toggles) {
            SCOPED_TRACE(std::string(link) + " " + std::to_string(t.item));
            expect_told();
            toggle(link, t.item, t.command);
            expect_told_were({"Change Attribute: Cannot change the attributes of " +
                              std::string(link) + ": a link is not followed."});
            EXPECT_EQ(s.drives.mode(target), std::string(link) == "DIRLINK" ? 0755u : 0644u);
            EXPECT_EQ(stored(target), "(none)");
            // The link must still be a link, and not have been replaced by a file or directory of
            // its name.
            EXPECT_TRUE(dos_is_link((std::string("C:\\WORK\\") + link).c_str()));
        }
    }
}

// The steps run on one set of files, so their order counts: a refused and a cancelled rename must
// leave OLD.TXT for the third, and that one makes the NEW.TXT which the fourth moves.
TEST_F(commands, rename_and_new_directory_take_the_typed_text) {
    s.drives.write("C:\\WORK\\OLD.TXT", "old");
    s.drives.write("C:\\WORK\\TAKEN.TXT", "taken");
    struct {
        const char *name;
        menuitem_callback command;
        const char *entry;
        std::vector<std::string> keys;
    } cases[] = {
        {"rename onto a taken name",
         fm_rename,
         "OLD.TXT",
         {"type:TAKEN.TXT", "Tab", "Tab", "Enter", "Enter"}}, // the last closes what it tells
        {"rename cancelled", fm_rename, "OLD.TXT", {"type:NEW.TXT", "Esc"}},
        {"rename", fm_rename, "OLD.TXT", {"type:NEW.TXT", "Tab", "Tab", "Enter"}},
        {"rename into another directory",
         fm_rename,
         "NEW.TXT",
         {"type:..\\OTHER\\MOVED.TXT", "Tab", "Tab", "Enter"}},
        {"new directory cancelled", fm_new_directory, "TAKEN.TXT", {"type:NEWDIR", "Tab", "Enter"}},
        {"new directory", fm_new_directory, "TAKEN.TXT", {"type:NEWDIR", "Tab", "Tab", "Enter"}},
    };
    // One digit for each of OLD, NEW, MOVED, TAKEN and NEWDIR, 1 if it exists. The start is
    // "10010"; the rename gives "01010", the move "00110" and the new directory "00111". Comparing
    // all six states at once shows the whole course when a step fails.
    std::vector<std::string> after;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In the dialogs one Tab from the text leads to the button that cancels and two to the one
        // that confirms, so {"Tab", "Enter"} must change nothing.
        on(c.entry, c.command, c.keys);
        std::string state;
        for (const char *path : {"C:\\WORK\\OLD.TXT", "C:\\WORK\\NEW.TXT", "C:\\OTHER\\MOVED.TXT",
                                 "C:\\WORK\\TAKEN.TXT", "C:\\WORK\\NEWDIR"}) {
            state += s.drives.exists(path) ? "1" : "0";
        }
        after.push_back(state);
    }
    EXPECT_EQ(after,
              (std::vector<std::string>{"10010", "10010", "01010", "00110", "00110", "00111"}));
    EXPECT_EQ(s.drives.read("C:\\WORK\\TAKEN.TXT"), "taken");
    EXPECT_EQ(s.drives.read("C:\\OTHER\\MOVED.TXT"), "old");
    EXPECT_GE(s.index_of("NEWDIR"), 0);
}

// Letters typed in the user's language (code page 437 from the keyboard)
// reach the host in UTF-8, and the listing shows them again.
TEST_F(commands, new_directory_and_rename_write_typed_letters_on_the_host_in_utf8) {
    s.drives.write("C:\\WORK\\OLD.TXT", "old");
    // The literal is split because a hexadecimal escape takes every hex digit after it: "\x9Aber"
    // would read b and e as part of the number. In code page 437, 9A is Ü, 94 is ö and E1 is ß.
    const char *typed_directory = "\x9A"
                                  "ber gr\x94\xE1"
                                  "e"; // Über größe
    on("OLD.TXT", fm_new_directory,
       {std::string("type:") + typed_directory, "Tab", "Tab", "Enter"});
    struct stat status;
    // Asks the host directly for the UTF-8 name. Looking only in the file manager's list could not
    // show a name written to the disk in code page 437.
    ASSERT_EQ(stat(s.drives.host("C:\\WORK\\Über größe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The list holds the names in code page 437, so the lookup uses the typed bytes and not the
    // UTF-8 spelling.
    EXPECT_GE(s.index_of(typed_directory), 0);
    on("OLD.TXT", fm_rename,
       {"type:Gr\x81\xE1"
        "e.txt",
        "Tab", "Tab", "Enter"});
    EXPECT_EQ(s.drives.read("C:\\WORK\\Grüße.txt"), "old");
    EXPECT_FALSE(s.drives.exists("C:\\WORK\\OLD.TXT"));
    EXPECT_GE(s.index_of("Gr\x81\xE1"
                         "e.txt"),
              0);
}

// Open runs the file itself, whatever its name holds: as shell syntax the
// names would also make INJECTED.
TEST_F(commands, open_runs_exactly_the_chosen_file) {
    const char *names[] = {"a;touch INJECTED", "$(touch INJECTED)", "x`touch INJECTED`",
                           "it's | touch INJECTED"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        std::string path = std::string("C:\\WORK\\") + name;
        // The script writes the name it was started by into RAN, so the test sees not only that
        // something ran but which file it was.
        s.drives.write(path, "#!/bin/sh\necho \"$0\" > RAN\n");
        ASSERT_EQ(chmod(s.drives.host(path).c_str(), 0755), 0);
        on(name, fm_open, {"Space"});
        // The name must arrive whole after "./", neither split at its blanks nor expanded. RAN is
        // left over from the round before, but it holds another name then, so a file that did not
        // run is still noticed.
        EXPECT_EQ(s.drives.read("C:\\WORK\\RAN"), std::string("./") + name + "\n");
        EXPECT_FALSE(s.drives.exists("C:\\WORK\\INJECTED"));
        std::remove(s.drives.host(path).c_str());
    }
    s.drives.make_dir("C:\\WORK\\SUB");
    // Open needs no key here, since a directory is entered without the command interpreter and its
    // key wait.
    on("SUB", fm_open); // a directory is entered
    EXPECT_STREQ(fm_path, "C:\\WORK\\SUB");
    EXPECT_EQ(fm_history_pos, 1);
    // The commands that take or change an entry leave ".." alone, but Open goes to the parent.
    on("..", fm_open);
    EXPECT_STREQ(fm_path, "C:\\WORK");
}

TEST_F(commands, exit_hides_the_window_and_takes_it_off_the_screen) {
    s.drives.write("C:\\WORK\\FILE.TXT", "file");
    on("FILE.TXT", fm_copy);
    fm_navigate("C:\\OTHER", NAV_GO);
    ASSERT_TRUE(s.screen_shows("│File Manager│"));
    // Exit is the third item of the File menu, two steps down from the first.
    s.keys({"F", "Down", "Down", "Enter"}); // File, Exit
    s.run_script();
    EXPECT_FALSE(fm_window->flags & widget::visible);
    EXPECT_FALSE(s.screen_shows("│File Manager│"));
    EXPECT_FALSE(s.screen_shows("C:\\OTHER"));
    s.console.key("F12"); // a turn of the main loop: the desktop is active again
    s.run_script();
    EXPECT_EQ(wm_active, desktop_window);

    // Shown again, it is as it was left.
    fm_show_window();
    // Exit only hides the window: the directory, the place in the history and the clipboard are
    // kept for the next time it is shown.
    EXPECT_STREQ(fm_path, "C:\\OTHER");
    EXPECT_EQ(fm_history_pos, 1);
    EXPECT_EQ(clip_mode, CLIP_COPY);
}

// Every command that fails says what failed and why; the rest of the
// file system is as the failure left it.
TEST_F(commands, a_failing_command_tells_what_failed_and_why) {
    s.drives.write("C:\\WORK\\OLD.TXT", "old");
    s.drives.write("C:\\WORK\\TAKEN.TXT", "taken");
    s.drives.write("C:\\WORK\\NOTE.TXT", "new note");
    s.drives.write("C:\\OTHER\\NOTE.TXT", "locked note");
    set_attributes("C:\\OTHER\\NOTE.TXT", DOS_A_RDONLY);
    s.drives.make_dir("C:\\WORK\\TREE");
    s.drives.write("C:\\WORK\\TREE\\FILE", "file");
    // The link leads to nothing, so copying it fails with "no such file or directory" while FILE
    // beside it can be copied. That makes the tree one that is pasted in part.
    s.drives.make_link("NOWHERE", "C:\\WORK\\TREE\\DANGLING");
    s.drives.write("C:\\WORK\\RUN.BAT", "echo");
    // The cases share the files made above and run in this order. OLD.TXT serves the first two and
    // is removed by a later one, so a new case that needs it has to stand before that.
    struct {
        const char *name;
        std::function<void()> run;
        const char *told;
    } cases[] = {
        {"a new directory of a name taken",
         [&] {
             on("OLD.TXT", fm_new_directory, {"type:TAKEN.TXT", "Tab", "Tab", "Enter"}, true);
         },
         "New Directory: Cannot create the directory TAKEN.TXT: file exists."},
        {"a rename onto a name taken",
         [&] {
             on("OLD.TXT", fm_rename, {"type:TAKEN.TXT", "Tab", "Tab", "Enter"}, true);
         },
         "Rename: Cannot rename OLD.TXT to TAKEN.TXT: file exists."},
        {"a paste onto a read-only file",
         [&] {
             on("NOTE.TXT", fm_copy);
             go("C:\\OTHER");
             expect_told();
             fm_paste(nullptr, 0);
             // The next case marks an entry of C:\WORK, so the window is taken back there.
             go("C:\\WORK");
         },
         "Paste: Cannot copy NOTE.TXT: access denied."},
        {"a tree pasted in part",
         [&] {
             on("TREE", fm_copy);
             go("D:\\");
             expect_told();
             fm_paste(nullptr, 0);
             go("C:\\WORK");
         },
         "Paste: TREE was not copied whole. Entries not copied: 1. The first: TREE\\DANGLING, no "
         "such file or directory."},
        {"an attribute of an entry gone meanwhile",
         [&] {
             // on() cannot be used here: the file has to vanish after it was marked, and a refresh
             // in between would drop it from the list.
             s.refresh();
             s.mark("OLD.TXT");
             std::remove(s.drives.host("C:\\WORK\\OLD.TXT").c_str());
             expect_told();
             fm_attr_archive(&fm_edit_items[FM_EDIT_ARCHIVE], 0);
         },
         "Change Attribute: Cannot change the attributes of OLD.TXT: no such file or directory."},
        {"an open without a command interpreter",
         [&] {
             // The variable is the whole program's, so it is taken away again at once; otherwise
             // later opens would fail too.
             setenv("COMSPEC", "C:\\NO\\SUCH\\SHELL", 1);
             on("RUN.BAT", fm_open, {"Space"}, true); // the key wait comes first, as always
             unsetenv("COMSPEC");
         },
         "Open: Cannot open RUN.BAT: the command interpreter cannot be started (no such file or "
         "directory)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        expect_told_were({c.told});
    }
    // The existing files keep their contents after the refusals, and the part of TREE that could
    // be copied stays on D:.
    EXPECT_EQ(s.drives.read("C:\\WORK\\TAKEN.TXT"), "taken");
    EXPECT_EQ(s.drives.read("C:\\OTHER\\NOTE.TXT"), "locked note");
    EXPECT_EQ(s.drives.read("D:\\TREE\\FILE"), "file");
}

// On a disk that fills up, a pasted tree says how much did not fit; a
// file that would replace another leaves it as it was.
TEST_F(commands, a_paste_onto_a_full_disk_says_what_was_not_copied) {
    // The disk holds 512 KiB. The eight files of TREE need 800 KiB, so some cannot fit, and
    // VAL.BIN with 600 KiB would not fit even on an empty disk.
    small_disk disk(512 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    std::string e = std::string(1, s.drives.add_drive(disk.root())) + ":\\";
    ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
    s.drives.make_dir("C:\\WORK\\TREE");
    std::string block(100 * 1024, 'x');
    for (int i = 0; i < 8; ++i) {
        s.drives.write("C:\\WORK\\TREE\\F" + std::to_string(i), block);
    }
    s.drives.write("C:\\WORK\\VAL.BIN", std::string(600 * 1024, 'n'));
    // Written before the tree is pasted, while there is still room for it.
    s.drives.write(e + "VAL.BIN", "the old value");
    on("TREE", fm_copy);
    go(e.c_str());
    expect_told();
    fm_paste(nullptr, 0);
    ASSERT_EQ(told.size(), 1u);
    // Only the start and the end of the message are checked, because how many files fit depends on
    // what the file system needs for itself. rfind with position 0 looks at the start of the text
    // alone. The ASSERT before it keeps told[0] from being read when no box came.
    EXPECT_EQ(
        told[0].rfind(without_blanks("Paste: TREE was not copied whole. Entries not copied: "), 0),
        0u)
        << told[0];
    EXPECT_NE(told[0].find(without_blanks(", not enough space.")), std::string::npos) << told[0];
    told.clear();

    go("C:\\WORK");
    on("VAL.BIN", fm_copy);
    go(e.c_str());
    expect_told();
    fm_paste(nullptr, 0);
    expect_told_were({"Paste: Cannot copy VAL.BIN: not enough space."});
    // A copy that emptied the old file before it knew that the new one fits would leave neither.
    EXPECT_EQ(s.drives.read(e + "VAL.BIN"), "the old value");
}

// A directory too deep for the path line: nothing builds a path from it,
// so nothing lands at the drive's root; what works by name still works.
TEST_F(commands, a_directory_too_deep_to_show_takes_no_path_and_says_so) {
    // Two files of one name with different texts: a paste that put an empty directory path before
    // the name would land on C:\CASE.TXT and replace the root's own text.
    s.drives.write("D:\\CASE.TXT", "from D:");
    s.drives.write("C:\\CASE.TXT", "the root's own");
    // Three levels of 101 characters each after "C:" make 305, more than the path line can hold.
    std::string deep = "C:";
    for (char c : {'a', 'b', 'c'}) {
        deep += "\\" + std::string(100, c);
        s.drives.make_dir(deep);
    }
    s.drives.write(deep + "\\FILE.TXT", "deep");
    s.drives.write(deep + "\\GONE.TXT", "gone");
    go("D:\\");
    on("CASE.TXT", fm_copy);
    go(deep.c_str());
    // The directory is entered and listed, but its path is left empty, and the commands that need
    // a path must take that as a refusal and not as the root.
    EXPECT_STREQ(fm_path, "");
    EXPECT_TRUE(s.screen_shows("This directory is too deep to show."));
    EXPECT_GE(s.index_of("FILE.TXT"), 0);
    EXPECT_GE(s.index_of(".."), 0);

    on("FILE.TXT", fm_copy, {}, true);
    on("FILE.TXT", fm_cut, {}, true);
    expect_told();
    fm_paste(nullptr, 0);
    expect_told_were({"Copy: Copy: the path is too long to work with here. Nothing was done.",
                      "Cut: Cut: the path is too long to work with here. Nothing was done.",
                      "Paste: Paste: the path is too long to work with here. Nothing was done."});
    EXPECT_EQ(s.drives.read("C:\\CASE.TXT"), "the root's own");
    EXPECT_FALSE(s.drives.exists("C:\\FILE.TXT"));
    // The refused Copy and Cut leave the clipboard as it was, so it still holds the file taken on
    // D:.
    EXPECT_STREQ(clip_path, "D:\\CASE.TXT");
    EXPECT_EQ(s.drives.read(deep + "\\FILE.TXT"), "deep");

    // Delete works here because it needs just the name in the current directory, where Copy, Cut
    // and Paste need a full path.
    on("GONE.TXT", fm_delete);
    EXPECT_FALSE(s.drives.exists(deep + "\\GONE.TXT"));
    // One level up the path has 204 characters and fits again, so the path line shows it and the
    // message goes away.
    fm_up(nullptr, 0);
    EXPECT_FALSE(s.screen_shows("This directory is too deep to show."));
    EXPECT_EQ(std::string(fm_path), deep.substr(0, deep.rfind('\\')));
}

} // namespace
