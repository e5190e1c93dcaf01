// DOS services as a DOS C run-time library offers them, kept with DOS
// semantics on the host's file system: drive letters mapped to host
// directories, a current directory per drive, DOS attributes, DOS wildcards,
// and the run-time library's error numbers.
//
// Paths are DOS paths: "\" and "/" both separate, "X:" names a drive, a
// relative path starts at that drive's current directory, ".." never climbs
// above a drive's root. Results are DOS paths with "\" ("C:\home\ann").
//
// Names: paths and names cross these services in code page 437. A host
// name whose every character has a code page 437 form reads in that form
// ("Grüße.txt" in UTF-8 on the host is 47 72 81 E1 65 2E 74 78 74 here),
// and a name given here is written on the host in UTF-8, or in the
// character set the locale names. Any other host name (not text in that
// set, a character code page 437 lacks, "\", ":" or a control character in
// it) reads as a stand-in: its representable part, "~" and a six-character
// mark from a hash of the host bytes, then its extension ("a\b.txt" reads
// as "ab~NFBHRM.txt"). A stand-in is unique in its directory and stable; it
// opens exactly the host file it stands for, and a file made under a
// stand-in (a copy's destination) takes the host name it stands for. A
// name holding a control character or ":" is refused (DOS_EINVAL).
//
// Drives come from the setting KESTREL_DRIVES ("C=/;D=/home/ann;E=/mnt/usb");
// without it, or with it empty, C: is "/". A setting that cannot be used
// ends the program (see dos_read_drive_setting).
#pragma once

#include <cstddef>
#include <cstdint>

struct pc_regs;

// ------------------------------------------------------------ error numbers

// Error numbers of the run-time library, set by the services below.
enum : int {
    DOS_EZERO = 0,
    DOS_ENOENT = 1,        // "No such file or directory"
    DOS_E2BIG = 2,         // "Arg list too big"
    DOS_ENOEXEC = 3,       // "Exec format error"
    DOS_EBADF = 4,         // "Bad file number"
    DOS_ENOMEM = 5,        // "Not enough memory"
    DOS_EACCES = 6,        // "Permission denied"
    DOS_EEXIST = 7,        // "File exists"
    DOS_EXDEV = 8,         // "Cross-device link"
    DOS_EINVAL = 9,        // "Invalid argument"
    DOS_ENFILE = 10,       // "File table overflow"
    DOS_EMFILE = 11,       // "Too many open files"
    DOS_ENOSPC = 12,       // "No space left on device"
    DOS_EDOM = 13,         // "Argument too large"
    DOS_ERANGE = 14,       // "Result too large"
    DOS_EDEADLK = 15,      // "Resource deadlock would occur"
    DOS_EINTR = 16,        // "System call interrupted"
    DOS_ECHILD = 17,       // "Child does not exist"
    DOS_EAGAIN = 18,       // "Resource unavailable, try again"
    DOS_EBUSY = 19,        // "Device or resource busy"
    DOS_ETXTBSY = 20,      // "Text file busy"
    DOS_EFAULT = 21,       // "Bad address"
    DOS_ENOTDIR = 22,      // "Not a directory"
    DOS_EISDIR = 23,       // "Is a directory"
    DOS_EIO = 24,          // "I/O error"
    DOS_ESPIPE = 25,       // "Illegal seek"
    DOS_EROFS = 26,        // "Read-only file system"
    DOS_EMLINK = 27,       // "Too many links"
    DOS_EPIPE = 28,        // "Broken pipe"
    DOS_ENAMETOOLONG = 29, // "Filename too long"
    DOS_ENOTEMPTY = 30,    // "Directory not empty"
    DOS_ELOOP = 31,        // "Too many symbolic links"
};

extern int dos_errno;

// The run-time library's text for an error number ("Not enough memory").
const char *dos_strerror(int error);

// ------------------------------------------------------------------ drives

enum : int {
    DOS_DRIVES = 26,
    DOS_MAX_PATH = 260, // longest DOS path these services produce, NUL included
};

// Map drives from a setting text in the form of KESTREL_DRIVES: elements
// "L=/folder" apart by ";" (empty elements passed over), each naming a
// drive letter once and an absolute path of an existing folder; null, ""
// or only blanks maps C: to "/". Every drive's current directory becomes
// its root, except that the current drive and directory follow the host's
// working directory when it lies inside a mapped drive; otherwise the first
// mapped drive is current at its root and the process changes there.
// Returns 0, or -1 when any element cannot be used or none maps a drive:
// the map is then unchanged and dos_drive_setting_problem says why.
int dos_map_drives(const char *setting);

// Why dos_map_drives refused its last setting: the element in quotes and
// the reason, as in "C=/home/ann/typo": no such folder. Empty after a
// setting it took.
const char *dos_drive_setting_problem();

// Read the map from KESTREL_DRIVES now, unless it is read already (every
// service reads it on first use). A setting that cannot be used ends the
// program with status 1 through dos_exit, after one line on standard
// error: the program's name, "KESTREL_DRIVES: " and the problem. A program
// calls this first, so it stops before it reads or shows anything.
void dos_read_drive_setting();

// The current drive (1 = A:).
unsigned dos_getdrive();

// Select the current drive (1 = A:); an unmapped drive leaves it unchanged.
// Returns the number of drive letters (26), as DOS does.
unsigned dos_setdrive(unsigned drive);

// Floppy drives the map gives (A: and B:), for the BIOS equipment word.
int dos_floppy_count();

// INT 21h AX=2900h for the emulated PC: parse the file name at
// regs.ds_buffer into the FCB at regs.es_buffer (37 bytes, may be null);
// AL = FFh when it names a drive letter that is not mapped.
void dos_parse_filename(pc_regs &regs);

// The host directory of a DOS path (for the platform's own use and tests):
// false when the path cannot be expressed on a mapped drive.
bool dos_host_path(const char *dos_path, char *host, size_t size);

// ------------------------------------------------------------------ paths

// Full DOS path of a name, relative names taken from the current
// directories; null (dos_errno set) when it cannot be formed or does not fit.
char *dos_fullpath(char *buffer, const char *path, size_t size);

// Split a path into drive ("C:"), directory ("\home\ann\"), name and
// extension (".txt", with its dot); any output may be null. Each output
// buffer must hold DOS_MAX_PATH bytes. "." and "..", and a name whose only
// dot leads it (".profile"), are names without an extension.
void dos_splitpath(const char *path, char *drive, char *dir, char *name, char *ext);

// ------------------------------------------------------------ directories

// Current directory of the current drive, with its drive ("C:\home\ann").
char *dos_getcwd(char *buffer, size_t size);

// Current directory of a drive (0 = current, 1 = A:) without changing drive.
// Like getcwd, both allocate the result when the buffer is null.
char *dos_getdcwd(int drive, char *buffer, size_t size);

// Change the current directory of the drive the path names (the current
// drive when it names none); the current drive itself stays. 0 or -1.
int dos_chdir(const char *path);

int dos_mkdir(const char *path); // 0 or -1
int dos_rmdir(const char *path); // 0 or -1; fails when not empty

// ------------------------------------------------------------- attributes

enum : uint8_t {
    DOS_A_NORMAL = 0x00,
    DOS_A_RDONLY = 0x01,
    DOS_A_HIDDEN = 0x02,
    DOS_A_SYSTEM = 0x04,
    DOS_A_VOLID = 0x08,
    DOS_A_SUBDIR = 0x10,
    DOS_A_ARCH = 0x20,
};

// Get or set the attribute byte. Both return 0 or a DOS error code
// (2 file not found, 3 path not found, 5 access denied), dos_errno set.
// Setting them on a symbolic link is refused (5, DOS_ELOOP) and changes
// nothing, neither the link nor what it leads to. The owner of a read-only
// entry can change its other attributes: its write permission is lifted
// for the moment of the change and always put back.
unsigned dos_getfileattr(const char *path, unsigned *attributes);
unsigned dos_setfileattr(const char *path, unsigned attributes);

// --------------------------------------------------------------- search

enum : int { DOS_NAME_MAX = 255 };

struct dos_find_state;

// A find block: the entry found, and the search it continues.
struct dos_find_t {
    uint8_t attrib;
    uint16_t wr_time; // DOS packed time and date of the last change
    uint16_t wr_date;
    uint32_t size; // bytes, at most FFFFFFFFh
    char name[DOS_NAME_MAX + 1];
    dos_find_state *state;
};

// Find the entries a pattern ("C:\dir\*.TXT") names with an attribute mask:
// normal files always, hidden, system and directory entries only when the
// mask asks for them. "*.*" matches every name. Return 0, or a DOS error
// code (2 no match, 3 path not found, 18 no more files). dos_findclose
// ends a search early (a search that ran out is closed already); starting
// a new search in a find block ends the one it held.
//
// Patterns match case-insensitively ("*.TXT" finds notes.txt) while names
// are used exactly as the host spells them. Every host name is found under
// its DOS name: in code page 437, or a stand-in where it has no such form
// (see Names below), and a listed name always opens the entry it showed.
unsigned dos_findfirst(const char *pattern, unsigned attributes, dos_find_t *find);
unsigned dos_findnext(dos_find_t *find);
void dos_findclose(dos_find_t *find);

// A directory stream: every entry, "." and ".." included, in the host's
// order, with its attribute byte.
struct dos_dir;
struct dos_dirent {
    uint8_t attrib;
    uint16_t wr_time;
    uint16_t wr_date;
    uint32_t size;
    char name[DOS_NAME_MAX + 1];
};
dos_dir *dos_opendir(const char *path); // null, dos_errno set
dos_dirent *dos_readdir(dos_dir *dir);  // null at the end
// The same entry with only the attribute bits `needed` sure, besides the
// directory bit: the host is asked no more than those take, so a listing
// that looks at a few attributes costs less than a status query per entry
// where the directory itself tells directories from files. The bits not
// asked for, the size and the time read as 0.
dos_dirent *dos_readdir_attributes(dos_dir *dir, unsigned needed);
int dos_closedir(dos_dir *dir);

// The entry a stream gave last, reached relative to the stream's open
// directory, never by its path and never through a link, as a tree walk
// takes its entries: opened as a stream of its own (null, dos_errno
// DOS_ELOOP for a link, DOS_ENOTDIR for no directory); deleted as
// dos_unlink deletes a file (a link as a link, a directory or a read-only
// file refused); removed as dos_rmdir removes an empty directory. All but
// the first return 0 or -1; DOS_EBADF when the stream has given no entry.
dos_dir *dos_opendir_entry(dos_dir *dir);
int dos_unlink_entry(dos_dir *dir);
int dos_rmdir_entry(dos_dir *dir);

// ------------------------------------------------------------------ files

struct dos_stat_t {
    bool is_directory;
    uint8_t attrib;
    uint32_t size;
    uint16_t wr_time;
    uint16_t wr_date;
};

int dos_stat(const char *path, dos_stat_t *status); // 0 or -1

// Delete a file: fails on a directory and on a read-only file; a link is
// deleted as a link (whatever it points at, which stays untouched). 0 or -1.
int dos_unlink(const char *path);

// Status and listings follow symbolic links (a link to a directory shows as
// a directory); code that walks a tree asks this before it descends, so it
// never follows a link out of the tree or round in a loop.
bool dos_is_link(const char *path);

// Do two paths name the same file (the same host file, however reached)?
bool dos_same_file(const char *first, const char *second);

// Does path lie in directory or anywhere below it, however either is
// reached (links on the way are seen through)? A path that does not exist
// yet lies where it would be made. When it cannot be told (directory
// missing, a place that cannot be read) the answer is also true, so a
// caller that refuses on it stays safe.
bool dos_is_inside(const char *path, const char *directory);

// Rename or move within one drive: fails when the target exists (it is
// never replaced) and across drives (DOS_EXDEV). 0 or -1.
int dos_rename(const char *from, const char *to);

// Low-level files. Handles 0, 1 and 2 are standard input, output and error.
enum : int {
    DOS_O_RDONLY = 0x0000,
    DOS_O_WRONLY = 0x0001,
    DOS_O_RDWR = 0x0002,
    DOS_O_APPEND = 0x0010,
    DOS_O_CREAT = 0x0020,
    DOS_O_TRUNC = 0x0040,
    DOS_O_EXCL = 0x0400,
};

int dos_open(const char *path, int mode);                      // handle or -1
int dos_read(int handle, void *buffer, unsigned count);        // bytes or -1
int dos_write(int handle, const void *buffer, unsigned count); // bytes or -1
int dos_close(int handle);                                     // 0 or -1

// Copy everything from an open file's position to its end onto another
// open file at its position, in large blocks: the host kernel copies the
// pair itself where it can, a block loop does it elsewhere. Returns 0, or
// -1 with dos_errno set when a read or a write fails (the destination then
// holds part of the data and the caller decides what becomes of it).
int dos_copyfile(int source, int destination);

// The same for one block of at most count bytes, so that a caller can look
// up between blocks: returns the bytes copied, 0 at the end of the source,
// or -1 with dos_errno set when a read or a write fails. When ended is
// given it tells whether the block reached the end of the source, which
// then needs no call of its own.
int32_t dos_copyblock(int source, int destination, uint32_t count, bool *ended = nullptr);

// Put a completed file in place of another of the same drive, which is
// replaced as a whole: whoever opens the target finds either the old file
// or the completed one, never a part (on the host one rename over it; a DOS
// port deletes the old file and renames). The target must be a plain file
// that can be written: a link is refused with DOS_ELOOP (nothing is ever
// written through one), a directory or a read-only file with DOS_EACCES,
// another drive with DOS_EXDEV; a target that is gone is simply made. The
// completed file takes the target's name and, on the host, its access
// rights; on a refusal both stay as they were. 0 or -1.
int dos_replacefile(const char *completed, const char *target);

// Buffered streams ("r", "w", "a", "r+", ... "b" accepted and ignored:
// DOS text translation is not done on the host).
struct dos_file;
enum : int { DOS_EOF = -1 };
dos_file *dos_fopen(const char *path, const char *mode); // null, dos_errno set
int dos_fgetc(dos_file *file);                           // byte or DOS_EOF
int dos_fputc(int byte, dos_file *file);                 // byte or DOS_EOF
size_t dos_fread(void *buffer, size_t size, size_t count, dos_file *file);
size_t dos_fwrite(const void *buffer, size_t size, size_t count, dos_file *file);
int dos_ferror(dos_file *file);
int dos_fclose(dos_file *file); // 0 or DOS_EOF (a failed flush)

// ------------------------------------------------- environment and process

// A variable of the DOS environment; null when unset. The host's
// environment, as DOS shows it: a POSIX LANG ("de_DE.UTF-8") reads in its
// DOS form ("de-DE"), while LANG=C, POSIX and a DOS form stay as they are;
// when the host sets no NLSPATH, an installed program's catalog directory
// (<program directory>/../share/kestrel/nls) is offered as a DOS path,
// if it exists on a mapped drive.
const char *dos_getenv(const char *name);

// The program's own path as a DOS path ("C:\usr\local\bin\kestrel"); null
// when it lies outside every mapped drive.
const char *dos_program_path();

// Run a command line through the command interpreter (COMSPEC where set,
// the host shell otherwise) in the current directory, the console handed
// over for the run. Returns the interpreter's exit status, or -1 when it
// could not be run.
int dos_system(const char *command);

// A stand-in for the command interpreter, for tests that run the whole
// program: while one is set, dos_system hands it every command line and
// returns what it returns, and nothing is run at all, whatever COMSPEC
// says. Null puts the real interpreter back.
using dos_interpreter = int (*)(const char *command);
void dos_set_interpreter(dos_interpreter stand_in);

// End the program with an exit status, as DOS's terminate call does:
// buffered output is flushed and nothing after the call runs.
[[noreturn]] void dos_exit(int status);

// A test that runs the program in-process leaves it another way: while an
// exit handler is set, dos_exit calls it instead. The handler must not
// return (it unwinds to the test); if it does, the process ends all the
// same. Null restores the plain exit.
using dos_exit_handler = void (*)(int status);
void dos_set_exit_handler(dos_exit_handler handler);

// The command line with which the command interpreter runs exactly the
// file name of the current directory, as DOS runs a program named on its
// command line: no character of the name is taken as the interpreter's own
// syntax, and no search path is used. Null (dos_errno set) when the name
// holds a path, when it does not fit, or when the interpreter could not be
// given that name without reading something into it.
char *dos_run_file_command(const char *name, char *buffer, size_t size);

// The time of day, as DOS keeps it (from the console's clock).
struct dos_time_t {
    uint8_t hour;    // 0-23
    uint8_t minute;  // 0-59
    uint8_t second;  // 0-59
    uint8_t hsecond; // hundredths, 0-99
};
void dos_gettime(dos_time_t *time);

// Clear the console screen (the full-screen display makes way for it).
void dos_clrscr();

// Read one character in console mode, without echo.
int dos_getch();

// The critical-error (INT 24h) hook: the handler answers with one of these.
enum : int {
    DOS_HARDERR_IGNORE = 0,
    DOS_HARDERR_RETRY = 1,
    DOS_HARDERR_ABORT = 2,
    DOS_HARDERR_FAIL = 3,
};
using dos_critical_handler = int (*)(unsigned device_error, unsigned error_code,
                                     unsigned *device_header);
void dos_harderr(dos_critical_handler handler);
dos_critical_handler dos_critical_error_handler(); // the installed one, or null
