// A sandbox for running the whole shell on random input: a scratch folder
// holding two drives, C: and D:, with a small fixed tree of the things that
// make file managers lose data (files with every attribute, a read-only
// file inside a directory, a hidden file, a long name, a name full of
// control bytes, a folder of host names in UTF-8 and of names that only a
// stand-in can show, a file of every byte value, symbolic links to a
// directory and to a file outside the drives), what they lead to, and a
// sentinel file beside the drives.
//
// After a run, check() says what a user would call damage: anything outside
// the drives changed (the links' target tree, the sentinel, the scratch
// folder itself: an entry made or gone, a file's contents, any entry's mode
// or extended attributes), or a file inside them that is neither one of the
// originals nor a whole copy of one (a truncated or mangled copy).
//
// What the user does inside the linked directory is the user's own change
// outside the drives, so a run must stop once the user can get there:
// outside_reachable() tells when.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

class shell_sandbox {
  public:
    // Makes the scratch folder; build() fills it.
    shell_sandbox();
    // Removes the scratch folder and puts the process's folder and the
    // drive map from KESTREL_DRIVES back.
    ~shell_sandbox();
    shell_sandbox(const shell_sandbox &) = delete;
    shell_sandbox &operator=(const shell_sandbox &) = delete;

    // The fixed tree afresh (whatever a previous run left is removed; a
    // tree that no run changed is kept), C: and D: mapped onto it, C:
    // current at its root and D: at its own.
    void build();

    // The process back in the folder it was in when the sandbox was made
    // (the shell moves it as the user changes directory).
    void leave() const;

    // What is wrong, one line each; empty when nothing is.
    std::vector<std::string> check() const;

    // Can the user now change what lies outside the drives by working in
    // the shell? True once a drive's current directory lies in the linked
    // directory, or once a link to a directory has a name that can be typed
    // (a rename gave it one), so a typed path could lead through it. (A
    // typed path cannot lead through a link to a file.)
    bool outside_reachable() const;

    // Host paths: the scratch folder, a DOS path on C: or D:, the linked
    // directory outside the drives, and the sentinel.
    const std::string &base() const { return base_; }
    std::string host(const std::string &dos_path) const;
    std::string outside() const { return base_ + "/outside"; }
    std::string sentinel() const { return base_ + "/sentinel"; }

    // Name of the links to the outside directory on the host and as the
    // shell sees it (a name no key types: its first character is FFh), and
    // the link to a file outside, named like C:\DOCS\NOTES.TXT.
    static const char *const LINK_NAME;
    static const char *const LINK_DOS_NAME;
    static const char *const FILE_LINK;

  private:
    struct entry {
        bool directory;
        std::string contents;
    };
    // Everything in the scratch folder, links not followed, by relative
    // path ("sentinel", "C/DOCS/NOTES.TXT").
    using listing = std::map<std::string, struct stat>;

    listing everything() const;
    bool as_built(const std::string &path, const struct stat &now) const;
    bool everything_as_built() const;
    bool directories_unchanged() const;
    void map_drives() const;
    void make_file(const std::string &dos_path, const std::string &body, unsigned attributes);
    void make_outside();
    void make_names();

    std::string base_;
    std::string start_folder_;
    listing pristine_; // as the last build left it

    // What outside_reachable saw last: the drives' current directories,
    // every directory of the drives with its status, and the answer.
    struct reach_view {
        bool valid = false;
        std::vector<std::string> cwds;
        std::map<std::string, struct stat> directories;
        bool answer = false;
    };
    mutable reach_view reach_;
    std::set<std::string> originals_;
    std::map<std::string, entry> outside_tree_; // relative path -> what it is
    // Mode and extended attributes of everything outside the drives, by
    // path relative to the scratch folder ("" for the folder itself).
    struct host_state {
        mode_t mode = 0;
        std::map<std::string, std::string> xattrs;
    };
    std::map<std::string, host_state> outside_states_;
    static host_state state_of(const std::string &host_path);
    void check_outside_states(std::vector<std::string> &wrong) const;
    std::string sentinel_contents_;
};
