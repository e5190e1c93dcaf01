// Host file names as the program sees them: in code page 437, as a DOS
// system on the same disk shows them. Only the platform layer (and its
// tests) includes this header.
//
// A host name that is valid text in the host's character set (UTF-8, or
// the one the locale names where iconv knows it) and whose every character
// has a code page 437 form allowed in a DOS name reads in that form
// ("Grüße.txt" is 47 72 81 E1 65 2E 74 78 74); a name the program gives is
// written back in the host's set. Any other host name (bytes that are not
// text, a character code page 437 lacks, "\", ":" or a control character)
// reads as a stand-in: the part of it that has a DOS form, "~" and a mark
// of six characters from a hash of the host bytes, then the extension's
// representable part ("Москва.txt" reads as "~EF3AMH.txt"). A stand-in is
// unique in its directory and the same from one listing to the next; where
// a real name equals it, the real name wins and the stand-in takes another
// mark. The layer maps a stand-in back to exactly its host name, and a new
// entry given a text the layer has met as a stand-in or a real name gets
// the host name that text named last: a copy's destination is met right
// after its source, so copies keep their original host names.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/dos.h"

namespace dos_names {

// The host names' character set: "" for UTF-8, else the set the locale
// names. Read from the locale on first use; set_charset sets it (null or
// "" for UTF-8) and returns false, UTF-8 then in use, when iconv does not
// know the set.
bool set_charset(const char *charset);
const std::string &charset();

// The host name a DOS name (one component, no separator) stands for in
// the host directory parent; false with a DOS error number when none can
// (a control character, or a character the host's set lacks). Creating,
// the name is that of an entry about to be made: a stand-in met last as
// the name of another host file gives it that file's host name.
bool host_name(const std::string &parent, const char *dos, size_t length, std::string &host,
               int &error, bool creating = false);

// The DOS name of an entry of the host directory parent; false when the
// entry is not there to be given a stand-in.
bool dos_name(const std::string &parent, const std::string &host, std::string &dos);

// Text that is not a name (a command line, a setting's value) from code
// page 437 into the host's character set; false when a character has no
// form there. And back: host text whose every character has a code page
// 437 form in that form, other text as it stands.
bool host_text(const char *dos, std::string &host);
std::string dos_text(const char *host);

// The names of one directory as it is read, entry after entry. A name that
// is its own DOS form (printable ASCII) is handed back as it stands; the
// others are written into the listing's own buffer, valid until the next
// call. The stand-ins of a directory are worked out once, at the first
// entry that needs one.
class listing {
  public:
    listing();
    ~listing();
    listing(const listing &) = delete;
    listing &operator=(const listing &) = delete;

    // The DOS name of the entry host of the directory open as dir_fd (the
    // host directory directory); null when it needs a stand-in and is no
    // longer there.
    const char *dos_name(int dir_fd, const std::string &directory, const char *host);

    struct table;

  private:
    std::shared_ptr<table> table_;
    char buffer_[DOS_NAME_MAX + 1];
};

} // namespace dos_names
