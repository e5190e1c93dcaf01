// Files on temporary drives: low-level and buffered files, status, delete,
// rename, directories, error numbers, environment and the program's path.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/temp_drives.h"

namespace {

// Sets the attribute through the DOS call and confirms on the host that no write bit is left, so
// the tests that follow do not rest on the DOS layer's own answer. A failed ASSERT here leaves
// this helper only; the calling test goes on with the failure recorded.
void make_read_only(const temp_drives &drives, const std::string &path) {
    ASSERT_EQ(dos_setfileattr(path.c_str(), DOS_A_RDONLY | DOS_A_ARCH), 0u);
    struct stat status;
    ASSERT_EQ(stat(drives.host(path).c_str(), &status), 0);
    ASSERT_EQ(status.st_mode & 0222, 0u);
}

TEST(DosFiles, LowLevelFilesWriteAndReadBack) {
    temp_drives drives;
    int out = dos_open("C:\\data.bin", DOS_O_WRONLY | DOS_O_CREAT | DOS_O_TRUNC);
    // Handles 0 to 2 are the standard ones, so a newly opened file gets 3 or more.
    ASSERT_GE(out, 3);
    EXPECT_EQ(dos_write(out, "hello, world", 12), 12);
    EXPECT_EQ(dos_close(out), 0);

    int in = dos_open("data.bin", DOS_O_RDONLY);
    ASSERT_GE(in, 0);
    char buffer[32] = {};
    // Asking for 32 bytes gives the 12 that are there, and the next read gives 0 for the end of
    // the file. The buffer was zeroed beforehand, so the text is terminated for the comparison.
    EXPECT_EQ(dos_read(in, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "hello, world");
    EXPECT_EQ(dos_read(in, buffer, sizeof buffer), 0);
    EXPECT_EQ(dos_close(in), 0);

    int append = dos_open("C:\\data.bin", DOS_O_WRONLY | DOS_O_APPEND);
    EXPECT_EQ(dos_write(append, "!", 1), 1);
    dos_close(append);
    EXPECT_EQ(drives.read("C:\\data.bin"), "hello, world!");

    // Opening with the truncate flag is enough to empty the file; nothing is written before it is
    // closed.
    int again = dos_open("C:\\data.bin", DOS_O_RDWR | DOS_O_TRUNC);
    dos_close(again);
    EXPECT_EQ(drives.read("C:\\data.bin"), "");
}

TEST(DosFiles, OpeningFailsWithTheRunTimeErrors) {
    temp_drives drives;
    drives.write("C:\\there", "keep");
    drives.make_dir("C:\\dir");
    struct {
        const char *path;
        int mode;
        int error;
    } cases[] = {
        {"C:\\missing", DOS_O_RDONLY, DOS_ENOENT},
        {"C:\\nodir\\file", DOS_O_WRONLY | DOS_O_CREAT, DOS_ENOENT},
        {"C:\\there", DOS_O_WRONLY | DOS_O_CREAT | DOS_O_EXCL, DOS_EEXIST},
        {"C:\\dir", DOS_O_RDONLY, DOS_EACCES},
        {"C:\\there\\x", DOS_O_RDONLY, DOS_ENOTDIR},
        {"C:\\there", 3, DOS_EINVAL},
        {"E:\\there", DOS_O_RDONLY, DOS_ENOENT},
    };
    for (const auto &c : cases) {
        // Cleared so that each case has to set its own error.
        dos_errno = 0;
        EXPECT_EQ(dos_open(c.path, c.mode), -1) << c.path;
        EXPECT_EQ(dos_errno, c.error) << c.path;
    }
    // The exclusive create and the open with an invalid mode both named this file, and neither may
    // have touched its contents.
    EXPECT_EQ(drives.read("C:\\there"), "keep");
    dos_errno = 0;
    char byte;
    EXPECT_EQ(dos_read(-1, &byte, 1), -1);
    EXPECT_EQ(dos_errno, DOS_EBADF);
}

TEST(DosFiles, AReadOnlyFileIsNeverOpenedForWritingNorTruncated) {
    temp_drives drives;
    drives.write("C:\\keep.txt", "precious");
    make_read_only(drives, "C:\\keep.txt");
    // Two of these modes also truncate, so the refusal has to come before the file is emptied. The
    // read after both loops shows that nothing was lost.
    for (int mode :
         {int{DOS_O_WRONLY}, DOS_O_RDWR | DOS_O_TRUNC, DOS_O_WRONLY | DOS_O_CREAT | DOS_O_TRUNC}) {
        dos_errno = 0;
        EXPECT_EQ(dos_open("C:\\keep.txt", mode), -1) << mode;
        EXPECT_EQ(dos_errno, DOS_EACCES);
    }
    for (const char *mode : {"w", "a", "r+", "wb"}) {
        EXPECT_EQ(dos_fopen("C:\\keep.txt", mode), nullptr) << mode;
    }
    EXPECT_EQ(drives.read("C:\\keep.txt"), "precious");
    int in = dos_open("C:\\keep.txt", DOS_O_RDONLY);
    EXPECT_GE(in, 0);
    dos_close(in);
}

TEST(DosFiles, BufferedStreams) {
    temp_drives drives;
    dos_file *out = dos_fopen("C:\\text.txt", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(dos_fputc('A', out), 'A');
    // The result counts items and not bytes. With an item size of 1 the two are the same.
    EXPECT_EQ(dos_fwrite("\r\nBC", 1, 4, out), 4u);
    EXPECT_EQ(dos_ferror(out), 0);
    EXPECT_EQ(dos_fclose(out), 0);
    EXPECT_EQ(drives.read("C:\\text.txt"), "A\r\nBC"); // no text translation

    // Opened without the "b" this time, and the carriage return still comes back: reading does not
    // translate either.
    dos_file *in = dos_fopen("C:\\text.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(dos_fgetc(in), 'A');
    char rest[8] = {};
    // Eight bytes are asked for and four are left, so the count is short without being a failure.
    // The next character read gives end of file, and the error state stays clear.
    EXPECT_EQ(dos_fread(rest, 1, sizeof rest, in), 4u);
    EXPECT_STREQ(rest, "\r\nBC");
    EXPECT_EQ(dos_fgetc(in), DOS_EOF);
    EXPECT_EQ(dos_ferror(in), 0);
    EXPECT_EQ(dos_fclose(in), 0);

    dos_file *more = dos_fopen("C:\\text.txt", "a+");
    dos_fputc('D', more);
    dos_fclose(more);
    EXPECT_EQ(drives.read("C:\\text.txt"), "A\r\nBCD");

    // A mode needs exactly one leading letter that is known. Refused are the empty text, an
    // unknown letter, two leading letters together and anything unknown after a valid start.
    for (const char *mode : {"", "x", "rw", "r+q"}) {
        dos_errno = 0;
        EXPECT_EQ(dos_fopen("C:\\text.txt", mode), nullptr) << mode;
        EXPECT_EQ(dos_errno, DOS_EINVAL) << mode;
    }
    EXPECT_EQ(dos_fopen("C:\\nothing", "r"), nullptr);
    EXPECT_EQ(dos_errno, DOS_ENOENT);
    EXPECT_EQ(dos_fclose(nullptr), DOS_EOF);
}

// Bytes of every value in a run that does not repeat every 256 bytes, so a
// block dropped, repeated or cut short shows in the copy.
std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The extra i / 251 moves the pattern on by one after every 251 bytes, so byte 256 holds 1
        // where byte 0 holds 0. Losing a block of 65536 bytes shows as well: it shifts the values
        // by 261 or 262, which is 5 or 6 modulo 256.
        bytes[i] = static_cast<char>((i + i / 251) & 0xFF);
    }
    return bytes;
}

TEST(DosFiles, WholeFileCopyTakesEverythingFromThePositionOn) {
    struct {
        const char *name;
        size_t size;
        unsigned skip;        // bytes of the source read before the copy
        int destination_mode; // added to DOS_O_WRONLY
        std::string destination_before;
    } cases[] = {
        {"empty", 0, 0, DOS_O_CREAT | DOS_O_TRUNC, ""},
        {"every byte value", 256, 0, DOS_O_CREAT | DOS_O_TRUNC, ""},
        {"more than one block", 3 * 1024 * 1024 + 7, 0, DOS_O_CREAT | DOS_O_TRUNC, ""},
        {"from the source's position on", 1000, 300, DOS_O_CREAT | DOS_O_TRUNC, ""},
        {"onto a file opened for appending", 300000, 0, DOS_O_APPEND, "head"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_drives drives(1);
        std::string source = patterned(c.size);
        drives.write("C:\\from", source);
        drives.write("C:\\to", c.destination_before);
        int in = dos_open("C:\\from", DOS_O_RDONLY);
        int out = dos_open("C:\\to", DOS_O_WRONLY | c.destination_mode);
        ASSERT_GE(in, 0);
        ASSERT_GE(out, 0);
        std::string skipped(c.skip, '\0');
        // Reading moves the handle's position, and the copy has to start from there. With 300 of
        // 1000 bytes read, the last 700 are expected in the destination.
        ASSERT_EQ(dos_read(in, skipped.data(), c.skip), static_cast<int>(c.skip));
        EXPECT_EQ(dos_copyfile(in, out), 0);
        EXPECT_EQ(dos_close(in), 0);
        EXPECT_EQ(dos_close(out), 0);
        // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of data. For
        // the append case the old "head" must still stand before the copied bytes.
        EXPECT_TRUE(drives.read("C:\\to") == c.destination_before + source.substr(c.skip));
        EXPECT_TRUE(drives.read("C:\\from") == source);
    }
}

TEST(DosFiles, WholeFileCopyReadsWhatTheKernelCannotCopyAndReportsFailures) {
    temp_drives drives(1);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string bytes = patterned(40000); // fits the pipe, so one write is enough
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader sees the end of a pipe only when its write end is closed; with it left open the
    // copy would wait for more data.
    close(ends[1]);
    int out = dos_open("C:\\piped", DOS_O_WRONLY | DOS_O_CREAT);
    ASSERT_GE(out, 0);
    EXPECT_EQ(dos_copyfile(ends[0], out), 0);
    close(ends[0]);
    dos_close(out);
    EXPECT_TRUE(drives.read("C:\\piped") == bytes);

    int in = dos_open("C:\\piped", DOS_O_RDONLY);
    int reading_only = dos_open("C:\\piped", DOS_O_RDONLY);
    dos_errno = 0;
    // The destination handle cannot be written to, so the copy has to report failure and not end
    // as if there had been nothing to copy. Both handles are on the same file, whose bytes must be
    // unchanged afterwards.
    EXPECT_EQ(dos_copyfile(in, reading_only), -1);
    EXPECT_EQ(dos_errno, DOS_EBADF);
    dos_close(in);
    dos_close(reading_only);
    EXPECT_TRUE(drives.read("C:\\piped") == bytes);
}

// Block by block, a copy ends where the source ends, through the kernel's
// copy and through the block loop (a pipe) alike.
TEST(DosFiles, ABlockCopyTakesAtMostItsCountAndEndsWithTheSource) {
    temp_drives drives(1);
    std::string bytes = patterned(1000000);
    drives.write("C:\\from", bytes);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], bytes.data(), 40000), 40000);
    // Without this the loop below would never see the end of the pipe.
    close(ends[1]);
    struct {
        const char *name;
        int source;
        size_t size;
    } cases[] = {{"a file", dos_open("C:\\from", DOS_O_RDONLY), bytes.size()},
                 {"a pipe", ends[0], 40000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same name. Truncating keeps the million bytes of the first case
        // from remaining behind the 40000 of the second.
        int out = dos_open("C:\\to", DOS_O_WRONLY | DOS_O_CREAT | DOS_O_TRUNC);
        ASSERT_GE(c.source, 0);
        ASSERT_GE(out, 0);
        std::vector<int32_t> blocks;
        bool ended = false;
        while (!ended) {
            // The flag, and not a short count, tells that the source has ended, so the loop
            // accepts blocks below the limit. How the bytes are divided is left open; the checks
            // below hold each block to 300000 and the sum to the source's size.
            int32_t got = dos_copyblock(c.source, out, 300000, &ended);
            ASSERT_GE(got, 0);
            blocks.push_back(got);
        }
        // The flag's address may be left out. At the end of the source the result is then simply
        // 0.
        EXPECT_EQ(dos_copyblock(c.source, out, 300000), 0); // nothing after the end
        dos_close(c.source);
        dos_close(out);
        size_t total = 0;
        for (int32_t got : blocks) {
            EXPECT_LE(got, 300000);
            total += static_cast<size_t>(got);
        }
        EXPECT_EQ(total, c.size);
        EXPECT_TRUE(drives.read("C:\\to") == bytes.substr(0, c.size));
    }
}

// The old file is there until the completed one takes its place whole;
// what is refused leaves both as they were.
TEST(DosFiles, ACompletedFileTakesThePlaceOfAPlainFileOnly) {
    temp_drives drives;
    drives.write("C:\\old", "old");
    drives.write("C:\\locked", "locked");
    make_read_only(drives, "C:\\locked");
    drives.make_dir("C:\\dir");
    drives.make_dir("C:\\outside");
    drives.write("C:\\outside\\file", "outside");
    // Link targets are host paths relative to the folder that holds the link.
    drives.make_link("outside/file", "C:\\link");
    drives.make_link("outside/none", "C:\\dangling");
    drives.write("D:\\there", "there");
    struct {
        const char *target;
        int error;
    } refused[] = {{"C:\\locked", DOS_EACCES}, {"C:\\dir", DOS_EACCES},
                   {"C:\\link", DOS_ELOOP},    {"C:\\dangling", DOS_ELOOP},
                   {"D:\\there", DOS_EXDEV},   {"C:\\nodir\\new", DOS_ENOENT}};
    // Written once for all the cases: a refused replacement must leave the new file in place, so
    // the next case can use it again.
    drives.write("C:\\new", "new");
    for (const auto &c : refused) {
        SCOPED_TRACE(c.target);
        dos_errno = 0;
        EXPECT_EQ(dos_replacefile("C:\\new", c.target), -1);
        EXPECT_EQ(dos_errno, c.error);
        EXPECT_EQ(drives.read("C:\\new"), "new");
    }
    EXPECT_EQ(drives.read("C:\\locked"), "locked");
    // The link was refused as a target, so the file it leads to keeps its contents. The dangling
    // link must not have caused its missing target to be made either.
    EXPECT_EQ(drives.read("C:\\outside\\file"), "outside");
    EXPECT_FALSE(drives.exists("C:\\outside\\none"));
    EXPECT_TRUE(dos_is_link("C:\\link"));
    EXPECT_EQ(drives.read("D:\\there"), "there");
    EXPECT_EQ(dos_replacefile("C:\\link", "C:\\old"), -1); // a link is no completed file
    EXPECT_EQ(dos_errno, DOS_ELOOP);

    // The old file gets a mode that a newly written one would not normally have, so it shows
    // whether the old rights are carried over to the file that takes its place.
    ASSERT_EQ(chmod(drives.host("C:\\old").c_str(), 0750), 0);
    EXPECT_EQ(dos_replacefile("C:\\new", "C:\\old"), 0);
    EXPECT_EQ(drives.read("C:\\old"), "new");
    EXPECT_EQ(drives.mode("C:\\old"), 0750u); // the rights the old file had
    EXPECT_FALSE(drives.exists("C:\\new"));
    drives.write("C:\\newer", "newer");
    EXPECT_EQ(dos_replacefile("C:\\newer", "C:\\dir\\gone"), 0); // a target gone is made
    EXPECT_EQ(drives.read("C:\\dir\\gone"), "newer");
    // A missing source is reported without harm to the target, which still has the contents from
    // the first replacement.
    EXPECT_EQ(dos_replacefile("C:\\missing", "C:\\old"), -1);
    EXPECT_EQ(dos_errno, DOS_ENOENT);
    EXPECT_EQ(drives.read("C:\\old"), "new");
}

TEST(DosFiles, StatusFollowsLinksAndSeesLinksToNothing) {
    temp_drives drives;
    drives.write("C:\\file.txt", "12345");
    drives.make_dir("C:\\dir");
    drives.make_link("dir", "C:\\dirlink");
    drives.make_link("nowhere", "C:\\dangling");
    dos_stat_t status;
    ASSERT_EQ(dos_stat("C:\\file.txt", &status), 0);
    EXPECT_FALSE(status.is_directory);
    EXPECT_EQ(status.size, 5u);
    EXPECT_EQ(status.attrib & DOS_A_SUBDIR, 0);
    // The bits from 9 up hold the years since 1980, so 44 stands for 2024.
    EXPECT_GE(status.wr_date >> 9, 44); // 2024 or later
    ASSERT_EQ(dos_stat("C:\\dir", &status), 0);
    EXPECT_TRUE(status.is_directory);
    EXPECT_TRUE(status.attrib & DOS_A_SUBDIR);
    ASSERT_EQ(dos_stat("C:\\dirlink", &status), 0);
    EXPECT_TRUE(status.is_directory);
    // A link whose target is missing still has a status of its own and does not count as a
    // directory. ENOENT is kept for a name that is not there at all.
    ASSERT_EQ(dos_stat("C:\\dangling", &status), 0);
    EXPECT_FALSE(status.is_directory);
    EXPECT_EQ(dos_stat("C:\\missing", &status), -1);
    EXPECT_EQ(dos_errno, DOS_ENOENT);

    EXPECT_TRUE(dos_is_link("C:\\dirlink"));
    EXPECT_TRUE(dos_is_link("C:\\dangling"));
    EXPECT_FALSE(dos_is_link("C:\\dir"));
    EXPECT_FALSE(dos_is_link("C:\\missing"));
    EXPECT_TRUE(dos_same_file("C:\\dir", "C:\\dirlink"));
    // The two spellings differ, but the step into dir and back out leads to the same file. A
    // missing name, below, is the same file as nothing.
    EXPECT_TRUE(dos_same_file("C:\\file.txt", "\\dir\\..\\file.txt"));
    EXPECT_FALSE(dos_same_file("C:\\file.txt", "C:\\dir"));
    EXPECT_FALSE(dos_same_file("C:\\file.txt", "C:\\missing"));
}

TEST(DosFiles, InsideADirectoryHoweverEitherIsReached) {
    temp_drives drives;
    drives.make_dir("C:\\tree");
    drives.make_dir("C:\\tree\\sub");
    drives.make_dir("C:\\other");
    drives.make_link("tree/sub", "C:\\sublink");
    drives.make_link("../other", "C:\\tree\\out");
    // The answer follows where the paths really lead and not how they are spelled. A tail that
    // does not exist yet is judged by the existing folder above it, and a folder counts as inside
    // itself. Names are compared whole, so treehouse is not inside tree. When the directory cannot
    // be found the answer is true, so a caller must read true as "inside or not known".
    struct {
        const char *path;
        const char *directory;
        bool inside;
    } cases[] = {
        {"C:\\tree", "C:\\tree", true},
        {"C:\\tree\\sub", "C:\\tree", true},
        {"C:\\tree\\sub\\new\\deeper", "C:\\tree", true}, // to be made there
        {"C:\\sublink\\new", "C:\\tree", true},
        {"C:\\tree\\sub", "C:\\sublink", true},
        {"C:\\treehouse", "C:\\tree", false},
        {"C:\\other", "C:\\tree", false},
        {"C:\\tree\\out\\new", "C:\\tree", false}, // the link leads out
        {"D:\\new", "C:\\tree", false},
        {"C:\\tree", "C:\\tree\\sub", false},
        {"C:\\tree", "C:\\missing", true}, // cannot be told
        {"C:\\tree", "Q:\\", true},
        {"D:\\new", "C:\\", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dos_is_inside(c.path, c.directory), c.inside) << c.path << " in " << c.directory;
    }
}

TEST(DosFiles, DeleteRefusesDirectoriesAndReadOnlyFilesAndTakesLinksAsLinks) {
    temp_drives drives;
    drives.write("C:\\plain", "x");
    drives.write("C:\\locked", "keep");
    drives.make_dir("C:\\dir");
    drives.make_dir("C:\\target");
    drives.write("C:\\target\\inside", "safe");
    drives.make_link("target", "C:\\link");
    drives.make_link("locked", "C:\\lockedlink");
    drives.make_link("nowhere", "C:\\dangling");
    // The link to this file was made before; the attribute is set on the file itself, so the
    // deletions below meet a read-only file and a link that leads to one.
    make_read_only(drives, "C:\\locked");

    EXPECT_EQ(dos_unlink("C:\\plain"), 0);
    EXPECT_FALSE(drives.exists("C:\\plain"));
    EXPECT_EQ(dos_unlink("C:\\dir"), -1);
    EXPECT_EQ(dos_errno, DOS_EACCES);
    EXPECT_TRUE(drives.exists("C:\\dir"));
    EXPECT_EQ(dos_unlink("C:\\locked"), -1);
    EXPECT_EQ(dos_errno, DOS_EACCES);
    EXPECT_EQ(drives.read("C:\\locked"), "keep");
    EXPECT_EQ(dos_unlink("C:\\missing"), -1);
    EXPECT_EQ(dos_errno, DOS_ENOENT);

    // This link leads to a directory, yet it is neither refused as one nor followed: the link
    // goes, and the directory keeps its contents.
    EXPECT_EQ(dos_unlink("C:\\link"), 0);
    EXPECT_FALSE(drives.exists("C:\\link"));
    EXPECT_EQ(drives.read("C:\\target\\inside"), "safe");
    // The read-only state belongs to the target and does not protect the link.
    EXPECT_EQ(dos_unlink("C:\\lockedlink"), 0);
    EXPECT_EQ(drives.read("C:\\locked"), "keep");
    EXPECT_EQ(dos_unlink("C:\\dangling"), 0);
    EXPECT_FALSE(drives.exists("C:\\dangling"));
}

TEST(DosFiles, RenameNeverReplacesAndStaysOnItsDrive) {
    temp_drives drives;
    drives.write("C:\\a.txt", "first");
    drives.write("C:\\b.txt", "second");
    drives.make_dir("C:\\dir");
    drives.make_dir("C:\\other");

    // The host's rename would silently replace an existing file, so the DOS layer has to find the
    // existing name and refuse.
    EXPECT_EQ(dos_rename("C:\\a.txt", "C:\\b.txt"), -1);
    EXPECT_EQ(dos_errno, DOS_EEXIST);
    EXPECT_EQ(drives.read("C:\\a.txt"), "first");
    EXPECT_EQ(drives.read("C:\\b.txt"), "second");
    // The target is an empty directory, which the host's rename would also replace, so directories
    // need the same refusal.
    EXPECT_EQ(dos_rename("C:\\dir", "C:\\other"), -1);
    EXPECT_EQ(dos_errno, DOS_EEXIST);

    // Both names are valid here, but a rename has to stay on one drive letter. The file must
    // remain at its old place, with no copy on the other drive.
    EXPECT_EQ(dos_rename("C:\\a.txt", "D:\\a.txt"), -1);
    EXPECT_EQ(dos_errno, DOS_EXDEV);
    EXPECT_TRUE(drives.exists("C:\\a.txt"));
    EXPECT_FALSE(drives.exists("D:\\a.txt"));

    EXPECT_EQ(dos_rename("a.txt", "dir\\moved.txt"), 0); // a move within the drive
    EXPECT_EQ(drives.read("C:\\dir\\moved.txt"), "first");
    EXPECT_FALSE(drives.exists("C:\\a.txt"));
    EXPECT_EQ(dos_rename("C:\\dir", "C:\\other\\dir"), 0);
    EXPECT_EQ(drives.read("C:\\other\\dir\\moved.txt"), "first");
    // A directory cannot move below itself, since it would be cut off from the tree. The error
    // number is left open; what counts is that the tree is still there.
    EXPECT_EQ(dos_rename("C:\\other", "C:\\other\\dir\\inner"), -1); // into itself
    EXPECT_TRUE(drives.exists("C:\\other\\dir"));
    EXPECT_EQ(dos_rename("C:\\missing", "C:\\x"), -1);
    EXPECT_EQ(dos_errno, DOS_ENOENT);
}

TEST(DosFiles, DirectoriesAreMadeAndRemovedOnlyWhenEmptyAndUnused) {
    temp_drives drives;
    EXPECT_EQ(dos_mkdir("C:\\new"), 0);
    EXPECT_EQ(dos_mkdir("C:\\new"), -1);
    EXPECT_EQ(dos_errno, DOS_EEXIST);
    EXPECT_EQ(dos_mkdir("C:\\no\\such"), -1);
    EXPECT_EQ(dos_errno, DOS_ENOENT);
    drives.write("C:\\new\\file", "x");
    // The directory has to be emptied by the caller first; its file must survive the refusal.
    EXPECT_EQ(dos_rmdir("C:\\new"), -1);
    EXPECT_EQ(dos_errno, DOS_ENOTEMPTY);
    EXPECT_TRUE(drives.exists("C:\\new\\file"));

    drives.make_dir("C:\\target");
    drives.write("C:\\target\\inside", "safe");
    drives.make_link("target", "C:\\link");
    // Removing a directory does not accept a link to one, unlike dos_unlink, which deletes the
    // link.
    EXPECT_EQ(dos_rmdir("C:\\link"), -1);
    EXPECT_EQ(drives.read("C:\\target\\inside"), "safe");

    drives.make_dir("C:\\here");
    drives.make_dir("C:\\here\\deeper");
    ASSERT_EQ(dos_chdir("C:\\here\\deeper"), 0);
    // The current directory is refused both as "." and by its full path. The host would allow the
    // second, leaving the process in a directory that no longer exists. After the change to the
    // parent below, the same directory can be removed.
    EXPECT_EQ(dos_rmdir("."), -1);
    EXPECT_EQ(dos_rmdir("C:\\here\\deeper"), -1);
    // A drive's root is refused with access denied, even though on the host it is an ordinary
    // folder.
    EXPECT_EQ(dos_rmdir("C:\\"), -1);
    EXPECT_EQ(dos_errno, DOS_EACCES);
    ASSERT_EQ(dos_chdir(".."), 0);
    EXPECT_EQ(dos_rmdir("deeper"), 0);
    EXPECT_FALSE(drives.exists("C:\\here\\deeper"));
}

TEST(DosErrors, TextsOfTheRunTimeLibrary) {
    struct {
        int error;
        const char *text;
    } cases[] = {
        {DOS_ENOENT, "No such file or directory"},
        {DOS_E2BIG, "Arg list too big"},
        {DOS_ENOMEM, "Not enough memory"},
        {DOS_EACCES, "Permission denied"},
        {DOS_EEXIST, "File exists"},
        {DOS_EXDEV, "Cross-device link"},
        {DOS_EINVAL, "Invalid argument"},
        {DOS_ENOTEMPTY, "Directory not empty"},
        {DOS_ELOOP, "Too many symbolic links"},
        {-1, "Unknown error"},
        {32, "Unknown error"},
    };
    // Numbers without a text, below the range or in it, give a fixed answer instead of a null
    // pointer, so the result can be printed directly.
    for (const auto &c : cases) {
        EXPECT_STREQ(dos_strerror(c.error), c.text) << c.error;
    }
    // The numbers are those of the DOS run-time library and differ from the host's: on Linux these
    // three are 12, 22 and 7. A host errno therefore cannot be stored in dos_errno as it is.
    EXPECT_EQ(DOS_ENOMEM, 5);
    EXPECT_EQ(DOS_EINVAL, 9);
    EXPECT_EQ(DOS_E2BIG, 2);
}

TEST(DosProcess, EnvironmentAndTheProgramsOwnPath) {
    setenv("KESTREL_TEST_VALUE", "C:\\NLS", 1);
    EXPECT_STREQ(dos_getenv("KESTREL_TEST_VALUE"), "C:\\NLS");
    unsetenv("KESTREL_TEST_VALUE");
    EXPECT_EQ(dos_getenv("KESTREL_TEST_VALUE"), nullptr);
    EXPECT_EQ(dos_getenv(nullptr), nullptr);

    char exe[PATH_MAX] = {};
    // readlink does not terminate its result. The array starts as zeros and its last byte is held
    // back, so the path ends properly at any length.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string dir = exe;
    // Cuts the path at its last slash, leaving the folder that is mapped as E:. The file name
    // after the slash is then expected directly below E:\.
    dir.erase(dir.find_last_of('/'));
    std::string setting = "C=/tmp;E=" + dir;
    ASSERT_EQ(dos_map_drives(setting.c_str()), 0);
    const char *path = dos_program_path();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), std::string("E:\\") + (std::strrchr(exe, '/') + 1));

    // Making this object maps the drives anew onto temporary folders. The program's own folder is
    // then below none of them, so its path has no DOS form and the answer is null.
    temp_drives outside; // the program lies on none of these
    EXPECT_EQ(dos_program_path(), nullptr);
}

} // namespace
