// Host names in code page 437, and the stand-ins of those that have no
// such form.
#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// ------------------------------------------------------ the character set

struct host_set {
    bool chosen = false;
    std::string name; // "" for UTF-8
    iconv_t to_utf8 = NO_CONVERTER;
    iconv_t from_utf8 = NO_CONVERTER;

    void close() {
        for (iconv_t *converter : {&to_utf8, &from_utf8}) {
            if (*converter != NO_CONVERTER) {
                iconv_close(*converter);
                *converter = NO_CONVERTER;
            }
        }
        name.clear();
    }
};

host_set names_set;

host_set &current_set() {
    if (!names_set.chosen) {
        dos_names::set_charset(host_charset().c_str());
    }
    return names_set;
}

bool is_utf8_name(const std::string &charset) {
    std::string folded;
    for (char c : charset) {
        if (c != '-' && c != '_') {
            folded += static_cast<char>(c | 0x20);
        }
    }
    return folded.empty() || folded == "utf8";
}

// The whole text through a converter; false at a byte sequence it cannot
// take, or one cut short.
bool convert(iconv_t converter, const char *in, size_t length, std::string &out) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char *from = const_cast<char *>(in);
    size_t left = length;
    char block[256];
    while (left > 0) {
        char *to = block;
        size_t room = sizeof block;
        size_t done = iconv(converter, &from, &left, &to, &room);
        out.append(block, static_cast<size_t>(to - block));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            return false;
        }
    }
    char *to = block;
    size_t room = sizeof block;
    if (iconv(converter, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1)) {
        return false;
    }
    out.append(block, static_cast<size_t>(to - block));
    return true;
}

// As far as it goes: a byte the converter cannot take is left out.
std::string convert_leniently(iconv_t converter, const char *in, size_t length) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char *from = const_cast<char *>(in);
    size_t left = length;
    char block[256];
    while (left > 0) {
        char *to = block;
        size_t room = sizeof block;
        size_t done = iconv(converter, &from, &left, &to, &room);
        out.append(block, static_cast<size_t>(to - block));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            ++from;
            --left;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// ------------------------------------------------------ characters

// A byte a DOS name can hold: no control character, no separator, no ":".
bool dos_name_byte(uint8_t byte) {
    return byte >= 0x20 && byte != 0x7F && byte != '\\' && byte != ':';
}

// Printable ASCII a DOS name can hold: its own DOS form in every set.
bool plain(const char *name, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(name[i]);
        if (byte > 0x7E || !dos_name_byte(byte)) {
            return false;
        }
    }
    return true;
}

// One character of UTF-8 at text[at]: its code and length; false for a
// byte that starts no valid character (overlong forms and surrogates
// included).
bool utf8_char(const uint8_t *text, size_t length, size_t at, char32_t &code, size_t &size) {
    uint8_t lead = text[at];
    if (lead < 0x80) {
        code = lead;
        size = 1;
        return true;
    }
    size = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (size == 0 || at + size > length) {
        return false;
    }
    code = lead & (0x7F >> size);
    for (size_t k = 1; k < size; ++k) {
        if ((text[at + k] & 0xC0) != 0x80) {
            return false;
        }
        code = (code << 6) | (text[at + k] & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= smallest[size] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// The DOS byte of a character, when it has one a DOS name can hold.
bool dos_byte(char32_t code, uint8_t &byte) {
    return cp437_from_unicode(code, byte) && dos_name_byte(byte);
}

// UTF-8 as code page 437: every character must have a DOS form, unless
// lenient, when the others are left out. Writes at most length bytes.
bool utf8_to_dos(const uint8_t *text, size_t length, char *out, size_t &written, bool lenient) {
    written = 0;
    size_t at = 0;
    while (at < length) {
        char32_t code = 0;
        size_t size = 1;
        uint8_t byte = 0;
        bool valid = utf8_char(text, length, at, code, size);
        if (valid && dos_byte(code, byte)) {
            out[written++] = static_cast<char>(byte);
        } else if (!lenient) {
            return false;
        }
        at += valid ? size : 1;
    }
    return true;
}

// A host name's DOS form into out (DOS_NAME_MAX + 1 bytes, NUL added);
// false when it has none.
bool dos_form(const char *host, size_t length, char *out) {
    if (length > DOS_NAME_MAX) {
        return false;
    }
    host_set &set = current_set();
    size_t written = 0;
    if (set.name.empty()) {
        if (!utf8_to_dos(reinterpret_cast<const uint8_t *>(host), length, out, written, false)) {
            return false;
        }
    } else {
        std::string text;
        if (!convert(set.to_utf8, host, length, text) ||
            !utf8_to_dos(reinterpret_cast<const uint8_t *>(text.data()), text.size(), out, written,
                         false)) {
            return false;
        }
    }
    out[written] = '\0';
    return true;
}

// The part of host text that has a DOS form.
std::string representable(const std::string &host) {
    host_set &set = current_set();
    std::string text =
        set.name.empty() ? host : convert_leniently(set.to_utf8, host.data(), host.size());
    std::string out(text.size(), '\0');
    size_t written = 0;
    utf8_to_dos(reinterpret_cast<const uint8_t *>(text.data()), text.size(), out.data(), written,
                true);
    out.resize(written);
    return out;
}

// Code page 437 text in the host's set; control bytes pass as they are
// when allowed, else the text has no host form.
bool dos_to_host(const char *dos, size_t length, std::string &host, bool controls) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(dos[i]);
        if (byte < 0x80 && (controls || dos_name_byte(byte))) {
            text += static_cast<char>(byte);
        } else if (byte >= 0x80) {
            cp437_append_utf8(text, &byte, 1);
        } else {
            return false;
        }
    }
    host_set &set = current_set();
    if (set.name.empty()) {
        host = std::move(text);
        return true;
    }
    return convert(set.from_utf8, text.data(), text.size(), host);
}

// ------------------------------------------------------ stand-ins

constexpr size_t MARK_LENGTH = 6;
// Digits and capitals without I, L, O and U, which read as other characters.
constexpr char MARK_DIGITS[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// An extension longer than this is left out of a stand-in.
constexpr size_t LONGEST_EXTENSION = 64;

bool mark_digit(char c) {
    return c != '\0' && std::strchr(MARK_DIGITS, c) != nullptr;
}

// Is there "~" and a mark just before end?
bool mark_before(const char *name, size_t end) {
    if (end < MARK_LENGTH + 1 || name[end - MARK_LENGTH - 1] != '~') {
        return false;
    }
    for (size_t i = end - MARK_LENGTH; i < end; ++i) {
        if (!mark_digit(name[i])) {
            return false;
        }
    }
    return true;
}

// Could this DOS name be a stand-in: a mark at its end or before its
// extension?
bool shaped_like_stand_in(const char *name, size_t length) {
    if (mark_before(name, length)) {
        return true;
    }
    const void *dot = length > 0 ? memrchr(name, '.', length) : nullptr;
    return dot != nullptr &&
           mark_before(name, static_cast<size_t>(static_cast<const char *>(dot) - name));
}

uint64_t mixed(uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// The mark of a host name's round-th stand-in: rounds after the first are
// for a stand-in whose first mark a real name or another stand-in holds.
std::string mark(const std::string &host, unsigned round) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the host bytes
    for (unsigned char byte : host) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    hash = mixed(hash ^ (round * 0x9E3779B97F4A7C15ull));
    std::string text(MARK_LENGTH, '0');
    for (size_t i = 0; i < MARK_LENGTH; ++i) {
        text[i] = MARK_DIGITS[(hash >> (5 * i)) & 31];
    }
    return text;
}

// The representable part of the name before its extension, "~" and the
// mark, and the extension's representable part.
std::string stand_in(const std::string &host, unsigned round) {
    size_t dot = host.find_last_of('.');
    if (dot == 0 || dot == std::string::npos) {
        dot = host.size();
    }
    std::string stem = representable(host.substr(0, dot));
    std::string extension = representable(host.substr(dot));
    if (extension.size() <= 1 || extension.size() > LONGEST_EXTENSION) {
        extension.clear();
    }
    size_t room = DOS_NAME_MAX - MARK_LENGTH - 1 - extension.size();
    if (stem.size() > room) {
        stem.resize(room);
    }
    return stem + '~' + mark(host, round) + extension;
}

// What each stand-in text the layer has met last named, with the host name
// it named: a stand-in with the host name it stands for, a real name with
// itself. A new entry given such a text (a copy's destination, met right
// after its source) takes that host name, so a copy keeps its source's host
// name wherever it goes. Two generations keep it bounded.
constexpr size_t RECENT_LIMIT = 65536;
std::unordered_map<std::string, std::string> recent_stand_ins;
std::unordered_map<std::string, std::string> older_stand_ins;

void remember(const std::string &text, const std::string &host) {
    if (recent_stand_ins.size() >= RECENT_LIMIT) {
        older_stand_ins = std::move(recent_stand_ins);
        recent_stand_ins.clear();
    }
    recent_stand_ins[text] = host;
}

const std::string *recalled(const std::string &stand_in) {
    for (const auto *known : {&recent_stand_ins, &older_stand_ins}) {
        auto found = known->find(stand_in);
        if (found != known->end()) {
            return &found->second;
        }
    }
    return nullptr;
}

bool exists(const std::string &parent, const std::string &name) {
    std::string path = parent;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

namespace dos_names {

// The stand-ins of one directory. Those that need one are taken in the
// order of their host bytes, so each keeps its stand-in whatever order
// the host lists them in; a stand-in a real name (or an earlier stand-in)
// already holds goes to the next round.
struct listing::table {
    std::unordered_map<std::string, std::string> stand_in_of; // host name -> stand-in
    std::unordered_map<std::string, std::string> host_of;     // stand-in -> host name
};

namespace {

// Reads the directory to its end and closes it; null when it is null.
std::unique_ptr<listing::table> table_of(DIR *dir) {
    if (dir == nullptr) {
        return nullptr;
    }
    std::unordered_set<std::string> taken; // names shaped like stand-ins
    std::vector<std::string> needing;
    char form[DOS_NAME_MAX + 1];
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        size_t length = std::strlen(name);
        if (plain(name, length)) {
            if (shaped_like_stand_in(name, length)) {
                taken.insert(name);
                remember(name, name);
            }
        } else if (dos_form(name, length, form)) {
            if (shaped_like_stand_in(form, std::strlen(form))) {
                taken.insert(form);
                remember(form, name);
            }
        } else {
            needing.emplace_back(name, length);
        }
    }
    closedir(dir);
    std::sort(needing.begin(), needing.end());
    auto result = std::make_unique<listing::table>();
    for (const std::string &host : needing) {
        for (unsigned round = 0;; ++round) {
            std::string text = stand_in(host, round);
            if (taken.insert(text).second) {
                remember(text, host);
                result->host_of[text] = host;
                result->stand_in_of[host] = std::move(text);
                break;
            }
        }
    }
    return result;
}

std::unique_ptr<listing::table> table_of(const std::string &directory) {
    return table_of(opendir(directory.c_str()));
}

std::unique_ptr<listing::table> table_of(int dir_fd) {
    int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr && fd >= 0) {
        close(fd);
    }
    return table_of(dir);
}

} // namespace

bool set_charset(const char *name) {
    names_set.close();
    names_set.chosen = true;
    if (name == nullptr || is_utf8_name(name)) {
        return true;
    }
    names_set.to_utf8 = iconv_open("UTF-8", name);
    names_set.from_utf8 = iconv_open(name, "UTF-8");
    if (names_set.to_utf8 == NO_CONVERTER || names_set.from_utf8 == NO_CONVERTER) {
        names_set.close();
        return false;
    }
    names_set.name = name;
    return true;
}

const std::string &charset() {
    return current_set().name;
}

bool host_name(const std::string &parent, const char *dos, size_t length, std::string &host,
               int &error, bool creating) {
    bool shaped = shaped_like_stand_in(dos, length);
    if (!shaped && plain(dos, length)) {
        host.assign(dos, length);
        return true;
    }
    std::string written;
    bool writable = dos_to_host(dos, length, written, false);
    if (shaped) {
        // A real name wins. Then what the text named when last met: that
        // entry if it is here, or, for an entry being made, the host name
        // it is to have. Then the stand-ins of the directory as they stand.
        std::string text(dos, length);
        if (writable && exists(parent, written)) {
            remember(text, written);
            host = std::move(written);
            return true;
        }
        if (const std::string *known = recalled(text);
            known != nullptr && (creating || exists(parent, *known))) {
            host = *known;
            return true;
        }
        if (auto table = table_of(parent)) {
            auto found = table->host_of.find(text);
            if (found != table->host_of.end()) {
                host = found->second;
                return true;
            }
        }
    }
    if (!writable) {
        error = DOS_EINVAL;
        return false;
    }
    host = std::move(written);
    return true;
}

bool dos_name(const std::string &parent, const std::string &host, std::string &dos) {
    char form[DOS_NAME_MAX + 1];
    if (plain(host.data(), host.size())) {
        dos = host;
        return true;
    }
    if (dos_form(host.data(), host.size(), form)) {
        dos = form;
        return true;
    }
    auto table = table_of(parent);
    if (table == nullptr) {
        return false;
    }
    auto found = table->stand_in_of.find(host);
    if (found == table->stand_in_of.end()) {
        return false;
    }
    dos = found->second;
    return true;
}

bool host_text(const char *dos, std::string &host) {
    return dos_to_host(dos, std::strlen(dos), host, true);
}

std::string dos_text(const char *host) {
    size_t length = std::strlen(host);
    host_set &set = current_set();
    std::string text;
    if (!set.name.empty() && !convert(set.to_utf8, host, length, text)) {
        return host;
    }
    const std::string &utf8 = set.name.empty() ? std::string(host, length) : text;
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        size_t size = 1;
        uint8_t byte = 0;
        if (!utf8_char(reinterpret_cast<const uint8_t *>(utf8.data()), utf8.size(), at, code,
                       size)) {
            return host;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (cp437_from_unicode(code, byte) && byte >= 0x80) {
            out += static_cast<char>(byte);
        } else {
            return host;
        }
        at += size;
    }
    return out;
}

listing::listing() = default;
listing::~listing() = default;

const char *listing::dos_name(int dir_fd, const char *host) {
    size_t length = std::strlen(host);
    if (plain(host, length)) {
        if (shaped_like_stand_in(host, length)) {
            remember(host, host);
        }
        return host;
    }
    if (dos_form(host, length, buffer_)) {
        if (shaped_like_stand_in(buffer_, std::strlen(buffer_))) {
            remember(buffer_, host);
        }
        return buffer_;
    }
    // An entry made since the stand-ins were worked out: once more afresh.
    for (int round = 0; round < 2; ++round) {
        if (table_ != nullptr) {
            auto found = table_->stand_in_of.find(std::string(host, length));
            if (found != table_->stand_in_of.end()) {
                std::memcpy(buffer_, found->second.c_str(), found->second.size() + 1);
                return buffer_;
            }
        }
        if (round == 0) {
            table_ = table_of(dir_fd);
        }
    }
    return nullptr;
}

} // namespace dos_names
