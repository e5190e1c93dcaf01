// What the DOS services share among themselves: the drive map, resolving a
// DOS path to a host path, host error numbers, and the attribute rules.
// Only the platform layer includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace dos_host {

// A DOS path resolved on a mapped drive.
struct location {
    int drive = 0;    // 1 = A:
    std::string path; // from the drive's root, "\" separated: "\" or "\home\ann"
    std::string host; // the host path it names
};

// Set dos_errno from a host errno value; set_error takes a DOS one.
void set_host_error(int host_errno);
void set_error(int dos_error);
// dos_errno from the host's errno, and -1: how a service that failed on
// the host returns.
int host_failure();
int dos_error_of(int host_errno);

// The drive map, read from KESTREL_DRIVES on first use.
void ensure_map();
bool drive_mapped(int drive);
int current_drive();
const std::string &drive_root(int drive);     // host directory of the drive's root
const std::string &drive_cwd_host(int drive); // host directory of its current directory
// Is the drive's current directory (a DOS path from its root) this one, or below it?
bool holds_current_directory(int drive, const std::string &path);

// Resolve a DOS path against the current drive and directories. ".."
// stops at the drive's root; a name holding ":" or a control character
// fails (DOS_EINVAL). Names are taken in code page 437 and the host path
// holds their host names (stand-ins mapped back to the names they stand
// for). Creating, its last name is that of an entry about to be made (see
// dos_names::host_name).
bool resolve(const char *dos_path, location &out, bool creating = false);

// The drive and DOS path of a host path inside a mapped drive (the drive
// with the longest root that holds it), each name in its DOS form; false
// when outside every drive.
bool locate_host(const std::string &host, int &drive, std::string &path);

// Full DOS text of a location: "C:\home\ann".
std::string dos_text(int drive, const std::string &path);

// Attribute byte of a host file from its status, name and extended
// attribute (follows links, as status does).
uint8_t attributes_of(const std::string &host, const struct stat &status, const char *name);

uint8_t attributes_of_handle(int fd, const struct stat &status, const char *name);

// A directory being read, whose entries' attributes are read relative to
// it: through the open directory where the kernel can, by the bare name
// where the directory is the working directory, and by the whole path
// only where neither is so.
struct open_directory {
    int fd = -1;
    const std::string *host = nullptr; // its host path
    // Whether it is the working directory, as found after `checked_at`
    // working-directory changes; -1 when not yet asked.
    int working = -1;
    unsigned checked_at = 0;
};

// What an entry of an open directory keeps in its extended attribute
// (through a link, as status goes): -1 when none can be read.
int stored_attributes_in(open_directory &dir, const char *name);

// The attribute byte from what the file keeps (-1 none), its status and name.
uint8_t combine_attributes(int stored, const struct stat &status, const char *name);

// Tests take the way a kernel without reads relative to a directory goes.
void read_attributes_at_directory(bool allowed);

// The process's working directory changes only here, so that a reader
// that relies on it knows when it moved. false (errno set) on failure.
bool change_working_directory(const char *host);

// Status of a host file, following links; a link to nothing is reported as
// the link itself (is_link set) so it can still be seen and deleted.
bool status_of(const std::string &host, struct stat &status, bool &is_link);

// The extended attribute's value: the text "0x22", or Samba's binary
// record (versions 1 to 5, after an optional text) which wins when present.
bool decode_attributes(const uint8_t *data, size_t length, unsigned &attributes);
// The text form we write ("0x22", no NUL); returns its length.
size_t encode_attributes(unsigned attributes, char *text, size_t size);

// DOS packed time and date of a host time.
void pack_time(time_t when, uint16_t &dos_time, uint16_t &dos_date);

// Size as the 32-bit field holds it.
uint32_t clamp_size(off_t size);

// Is the named (last) component "." or ".."?
bool is_dot_name(const char *name);

} // namespace dos_host
