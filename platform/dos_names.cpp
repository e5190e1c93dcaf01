// Host names in code page 437, and the stand-ins of those that have no
// such form.
#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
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

// The whole text through a converter; false at a byte sequence it cannot
// take, or one cut short. Lenient, such a byte is left out and the rest
// goes on.
bool convert(iconv_t converter, const char *in, size_t length, std::string &out,
             bool lenient = false) {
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
            if (!lenient) {
                return false;
            }
            ++from;
            --left;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *to = block;
    size_t room = sizeof block;
    if (iconv(converter, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1)) {
        return lenient;
    }
    out.append(block, static_cast<size_t>(to - block));
    return true;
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

// The DOS form of a host name that has one: the name itself where it is
// printable ASCII, else written into form (DOS_NAME_MAX + 1 bytes); null
// where only a stand-in can show it.
const char *own_dos_form(const char *host, size_t length, char *form) {
    if (plain(host, length)) {
        return host;
    }
    return dos_form(host, length, form) ? form : nullptr;
}

// The part of host text that has a DOS form, appended.
void append_representable(std::string &out, const char *host, size_t length) {
    host_set &set = current_set();
    std::string converted;
    if (!set.name.empty()) {
        convert(set.to_utf8, host, length, converted, true);
        host = converted.data();
        length = converted.size();
    }
    size_t start = out.size();
    out.resize(start + length);
    size_t written = 0;
    utf8_to_dos(reinterpret_cast<const uint8_t *>(host), length, out.data() + start, written, true);
    out.resize(start + written);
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
void append_mark(std::string &out, const std::string &host, unsigned round) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the host bytes
    for (unsigned char byte : host) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    hash = mixed(hash ^ (round * 0x9E3779B97F4A7C15ull));
    for (size_t i = 0; i < MARK_LENGTH; ++i) {
        out += MARK_DIGITS[(hash >> (5 * i)) & 31];
    }
}

// The representable part of the name before its extension, "~" and the
// mark, and the extension's representable part.
std::string stand_in(const std::string &host, unsigned round) {
    size_t dot = host.find_last_of('.');
    if (dot == 0 || dot == std::string::npos) {
        dot = host.size();
    }
    std::string extension;
    append_representable(extension, host.data() + dot, host.size() - dot);
    if (extension.size() <= 1 || extension.size() > LONGEST_EXTENSION) {
        extension.clear();
    }
    std::string text;
    text.reserve(host.size() + MARK_LENGTH + 1);
    append_representable(text, host.data(), dot);
    size_t room = DOS_NAME_MAX - MARK_LENGTH - 1 - extension.size();
    if (text.size() > room) {
        text.resize(room);
    }
    text += '~';
    append_mark(text, host, round);
    text += extension;
    return text;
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
    struct entry {
        std::string host;
        std::string text;
    };
    std::string directory;      // its host path
    std::vector<entry> entries; // in the order of their host names
    std::vector<uint32_t> by_text;
    uint64_t used = 0; // when it last gave a name (the layer's clock)

    const entry *for_host(std::string_view host) const {
        auto found = std::lower_bound(
            entries.begin(), entries.end(), host,
            [](const entry &e, std::string_view wanted) { return e.host < wanted; });
        return found != entries.end() && found->host == host ? &*found : nullptr;
    }

    const entry *for_text(std::string_view text) const {
        auto found = std::lower_bound(by_text.begin(), by_text.end(), text,
                                      [this](uint32_t index, std::string_view wanted) {
                                          return entries[index].text < wanted;
                                      });
        return found != by_text.end() && entries[*found].text == text ? &entries[*found] : nullptr;
    }
};

namespace {

// What a text shaped like a stand-in named when last met. The tables of
// the directories listed last, and the real names met that look like
// stand-ins, each with the time it was last met: a new entry given such a
// text takes the host name it named last (a copy's destination is met
// right after its source), so a copy keeps its source's host name.
constexpr size_t TABLES_KEPT = 8;
constexpr size_t ENTRIES_KEPT = 262144;
constexpr size_t REAL_NAMES_KEPT = 65536;
uint64_t names_clock = 0;
std::vector<std::shared_ptr<listing::table>> recent_tables;
std::unordered_map<std::string, uint64_t> real_names_met;

void keep(const std::shared_ptr<listing::table> &table) {
    std::erase_if(recent_tables, [&](const auto &kept) {
        return kept == table || kept->directory == table->directory;
    });
    recent_tables.push_back(table);
    size_t total = 0;
    for (const auto &kept : recent_tables) {
        total += kept->entries.size();
    }
    while (recent_tables.size() > TABLES_KEPT ||
           (recent_tables.size() > 1 && total > ENTRIES_KEPT)) {
        auto oldest =
            std::min_element(recent_tables.begin(), recent_tables.end() - 1,
                             [](const auto &a, const auto &b) { return a->used < b->used; });
        total -= (*oldest)->entries.size();
        recent_tables.erase(oldest);
    }
}

void met_real_name(std::string_view text) {
    if (real_names_met.size() >= REAL_NAMES_KEPT) {
        real_names_met.clear();
    }
    real_names_met[std::string(text)] = ++names_clock;
}

// Reads the directory to its end and closes it; null when it is null.
std::shared_ptr<listing::table> table_of(DIR *dir, const std::string &directory) {
    if (dir == nullptr) {
        return nullptr;
    }
    std::unordered_set<uint64_t> taken; // texts of names shaped like stand-ins
    std::hash<std::string_view> text_hash;
    std::vector<std::string> needing;
    char form[DOS_NAME_MAX + 1];
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        size_t length = std::strlen(name);
        const char *own = own_dos_form(name, length, form);
        if (own == nullptr) {
            needing.emplace_back(name, length);
            continue;
        }
        std::string_view text(own, own == name ? length : std::strlen(own));
        if (shaped_like_stand_in(text.data(), text.size())) {
            taken.insert(text_hash(text));
            met_real_name(text);
        }
    }
    closedir(dir);
    std::sort(needing.begin(), needing.end());
    auto result = std::make_shared<listing::table>();
    result->directory = directory;
    result->entries.reserve(needing.size());
    taken.reserve(taken.size() + needing.size());
    for (std::string &host : needing) {
        for (unsigned round = 0;; ++round) {
            std::string text = stand_in(host, round);
            if (taken.insert(text_hash(text)).second) {
                result->entries.push_back({std::move(host), std::move(text)});
                break;
            }
        }
    }
    result->by_text.resize(result->entries.size());
    for (uint32_t i = 0; i < result->by_text.size(); ++i) {
        result->by_text[i] = i;
    }
    std::sort(result->by_text.begin(), result->by_text.end(), [&](uint32_t a, uint32_t b) {
        return result->entries[a].text < result->entries[b].text;
    });
    result->used = ++names_clock;
    keep(result);
    return result;
}

std::shared_ptr<listing::table> table_of(const std::string &directory) {
    return table_of(opendir(directory.c_str()), directory);
}

std::shared_ptr<listing::table> table_of(int dir_fd, const std::string &directory) {
    int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr && fd >= 0) {
        close(fd);
    }
    return table_of(dir, directory);
}

// The host name a stand-in's text named last among the directories kept:
// in the directory itself, or elsewhere for an entry being made, or for
// one of that host name that is here; null when none did.
const std::string *named_last(const std::string &parent, std::string_view text, bool creating,
                              uint64_t &when) {
    const listing::table::entry *best = nullptr;
    listing::table *best_table = nullptr;
    for (const auto &kept : recent_tables) {
        if (best_table != nullptr && kept->used <= best_table->used) {
            continue;
        }
        const listing::table::entry *found = kept->for_text(text);
        if (found != nullptr &&
            (kept->directory == parent || creating || exists(parent, found->host))) {
            best = found;
            best_table = kept.get();
        }
    }
    if (best == nullptr) {
        return nullptr;
    }
    when = best_table->used;
    best_table->used = ++names_clock;
    return &best->host;
}

} // namespace

bool set_charset(const char *name) {
    names_set.close();
    names_set.chosen = true;
    if (name == nullptr || is_utf8_charset(name)) {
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
        // A real name wins. Then what the text named when last met; an
        // entry being made whose text was last met as a real name (a copy
        // of that real file) takes it as its own. Then the stand-ins of the
        // directory as they stand.
        std::string_view text(dos, length);
        if (writable && exists(parent, written)) {
            met_real_name(text);
            host = std::move(written);
            return true;
        }
        uint64_t real_when = 0;
        if (auto met = real_names_met.find(std::string(text)); met != real_names_met.end()) {
            real_when = met->second;
        }
        uint64_t when = 0;
        const std::string *known = named_last(parent, text, creating, when);
        if (known != nullptr && !(creating && writable && real_when > when)) {
            host = *known;
            return true;
        }
        if (creating && writable && real_when > 0) {
            host = std::move(written);
            return true;
        }
        if (auto table = table_of(parent)) {
            if (const listing::table::entry *found = table->for_text(text)) {
                host = found->host;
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
    if (const char *own = own_dos_form(host.data(), host.size(), form)) {
        dos = own;
        return true;
    }
    auto table = table_of(parent);
    const listing::table::entry *found = table ? table->for_host(host) : nullptr;
    if (found == nullptr) {
        return false;
    }
    dos = found->text;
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
        } else if (cp437_extended_from_unicode(code, byte)) {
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

const char *listing::dos_name(int dir_fd, const std::string &directory, const char *host) {
    size_t length = std::strlen(host);
    if (const char *own = own_dos_form(host, length, buffer_)) {
        size_t own_length = own == host ? length : std::strlen(own);
        if (shaped_like_stand_in(own, own_length)) {
            met_real_name(std::string_view(own, own_length));
        }
        return own;
    }
    // An entry made since the stand-ins were worked out: once more afresh.
    for (int round = 0; round < 2; ++round) {
        if (table_ != nullptr) {
            if (const table::entry *found = table_->for_host(std::string_view(host, length))) {
                std::memcpy(buffer_, found->text.c_str(), found->text.size() + 1);
                return buffer_;
            }
        }
        if (round == 0) {
            table_ = table_of(dir_fd, directory);
        }
    }
    return nullptr;
}

} // namespace dos_names
