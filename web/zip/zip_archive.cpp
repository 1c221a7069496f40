/*
 * Packs a list of named files into one zip archive in memory and reads such an archive back,
 * throwing Refusal for whatever breaks its rules. Writing appends each entry's header and data to
 * a single buffer, remembers where each one began, and then adds the central directory and the end
 * record that point back at them. Reading goes the other way: it finds the end record, checks each
 * directory record, and only then follows the offsets to the data. Names pass the same check in
 * both directions, and data is raw deflate or stored bytes, covered by a CRC-32.
 */
#include "zip/zip_archive.h"

#include <zlib.h>

#include <ctime>
#include <set>
#include <string_view>

namespace zip {
namespace {

// The signatures are numbers whose little-endian bytes stand in the archive: 0x04034b50 is written
// as 50 4b 03 04, "PK" and then 3 and 4.
constexpr std::uint32_t localSignature = 0x04034b50;
constexpr std::uint32_t centralSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
// The lengths of the fixed parts alone; names, extra fields and comments follow them and are
// counted separately.
constexpr std::size_t localSize = 30, centralSize = 46, endSize = 22;
constexpr std::uint16_t stored = 0, deflated = 8;
constexpr std::uint16_t version = 20;  // 2.0: deflate

// ---- writing ------------------------------------------------------------

struct Writer {
    std::vector<std::uint8_t> out;
    // Keeps the low 16 bits and drops the rest, low byte first: 0x1234 goes out as 34 12. u32
    // builds on this order, low half first.
    void u16(std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + n);
    }
};

// Makes raw deflate data in one call. The negative window size leaves out zlib's own header and
// checksum, which a zip entry does not have.
std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Refusal("zlib cannot start deflating");
    // deflateBound gives the worst-case size for this stream, so a single call with Z_FINISH has
    // room to reach the end of the stream.
    std::vector<std::uint8_t> out(deflateBound(&z, uLong(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // The leading :: picks zlib's function; without it the name would mean the function being
    // defined here.
    const int status = ::deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // The stream is released before the status is looked at, so the throw below does not leak
    // zlib's memory.
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw Refusal("zlib cannot deflate");
    return out;
}

// Starts from zlib's initial CRC value, 0, which is also the result for an empty file.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
    return std::uint32_t(crc32(crc32(0, nullptr, 0), bytes.data(), uInt(bytes.size())));
}

// The time of writing, as the archive's DOS date and time of every entry.
std::uint32_t dosNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (!localtime_r(&now, &t) || t.tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01
    // Year since 1980, month and day take 7, 4 and 5 bits. tm_year counts from 1900, hence the 80,
    // and tm_mon from 0, hence the 1.
    const std::uint32_t date = std::uint32_t((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // Seconds are halved to fit 5 bits, so odd seconds are lost: 13:45:30 gives 13 << 11 | 45 << 5
    // | 15 = 28079.
    const std::uint32_t time = std::uint32_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    // The date sits in the high half, so that the little-endian u32 puts the time first and the
    // date after it, the order of the headers.
    return date << 16 | time;
}

// ---- reading ------------------------------------------------------------

std::uint32_t u16At(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return u16At(b, at) | std::uint32_t(u16At(b, at + 2)) << 16;
}

// A name as the user may read it in a message: bytes outside printable
// ASCII as \xHH.
std::string shown(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string s;
    // The bytes are taken as unsigned: a negative char would index outside hex below. Byte 0xE9
    // becomes the four characters \xe9.
    for (unsigned char c : name) {
        if (c >= 32 && c < 127) {
            s += char(c);
        } else {
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s;
}

// Never returns, which lets callers such as inflate end on it without a return value.
[[noreturn]] void refuseEntry(std::string_view name, const std::string& why) {
    throw Refusal("the entry \"" + shown(name) + "\" " + why);
}

// Why a name cannot be a file of the folder, or nothing.
const char* nameProblem(std::string_view name) {
    // The first problem found is the one reported: ".." alone names a folder, while "../a.wld"
    // gets past the whole-name test and is refused at its slash.
    if (name.empty()) return "has no name";
    if (name == "." || name == "..") return "names a folder";
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return "holds a path";
        if (c < 32 || c >= 127) return "has a name with a byte that is no printable character";
    }
    return nullptr;
}

// Unpacks raw deflate data that must give exactly `size` bytes and use up all its input. The
// output is allocated at the declared size at once, so the caller must have checked that size
// first, as read does.
std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> in, std::size_t size, std::string_view name) {
    std::vector<std::uint8_t> out(size);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Refusal("zlib cannot start inflating");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    // One byte more than declared, so that data holding more tells.
    std::uint8_t extra = 0;
    // A declared size of 0 leaves no buffer to write to, so the spare byte serves as output from
    // the start.
    z.next_out = size ? out.data() : &extra;
    z.avail_out = uInt(size ? size : 1);
    int status = ::inflate(&z, Z_FINISH);
    // The output is full but the stream has not ended. Another call with one spare byte either
    // meets the end of the stream, and the size was right, or writes a byte too many: 3000 bytes
    // declared as 2999 give got = 3000.
    if ((status == Z_BUF_ERROR || status == Z_OK) && z.avail_out == 0 && size) {
        z.next_out = &extra;
        z.avail_out = 1;
        status = ::inflate(&z, Z_FINISH);
    }
    const std::size_t got = z.total_out;
    // Input left over after the end of the stream also refuses the entry, even when the size
    // matches.
    const bool allRead = z.avail_in == 0;
    inflateEnd(&z);
    if (status == Z_STREAM_END && got == size && allRead) return out;
    if (got > size) refuseEntry(name, "holds more than the " + std::to_string(size) + " bytes it declares");
    if (status == Z_STREAM_END && got < size)
        refuseEntry(name, "holds " + std::to_string(got) + " bytes, not the " + std::to_string(size) + " it declares");
    refuseEntry(name, "is not deflated data that zlib can read");
}

// Where the end of the central directory record stands: at most its size and
// a 65 535-byte comment before the end, the comment reaching the end exactly.
std::size_t findEnd(std::span<const std::uint8_t> a) {
    if (a.size() < endSize) throw Refusal("not a zip archive: too short");
    // The subtraction is made only when the archive is long enough, since an unsigned result below
    // 0 would wrap to a huge offset.
    const std::size_t lowest = a.size() >= endSize + 0xFFFF ? a.size() - endSize - 0xFFFF : 0;
    // Searches backwards from the last place the record fits. The decrement happens inside the
    // test, so `lowest` itself is tried and the loop still ends when it is 0. Signature bytes
    // inside a comment count only if the length after them also reaches the end exactly.
    for (std::size_t at = a.size() - endSize + 1; at-- > lowest;)
        if (u32At(a, at) == endSignature && at + endSize + u16At(a, at + 20) == a.size()) return at;
    throw Refusal("not a zip archive: no end of its central directory");
}

}  // namespace

std::vector<std::uint8_t> write(const std::vector<Entry>& entries) {
    if (entries.size() > maxEntries) throw Refusal("more than " + std::to_string(maxEntries) + " files");
    // Taken once, so that all entries, and both headers of each, carry the same time.
    const std::uint32_t when = dosNow();
    struct Written {
        std::uint32_t offset, crc, packedSize;
        std::uint16_t method;
    };
    // Runs parallel to entries: written[k] describes entries[k] when the directory is written.
    std::vector<Written> written;
    Writer w;
    // What the local header and the central directory both say of an entry,
    // from the version needed to extract it to its extra field.
    const auto described = [&w, when](const Entry& e, const Written& entry) {
        // These fields come to 26 bytes. With the signature they make the 30 of localSize; with
        // the signature, the version before them and the 14 bytes after them, the 46 of
        // centralSize.
        w.u16(version);
        w.u16(0);  // flags
        w.u16(entry.method);
        w.u32(when);
        w.u32(entry.crc);
        w.u32(entry.packedSize);
        w.u32(std::uint32_t(e.bytes.size()));
        w.u16(std::uint32_t(e.name.size()));
        w.u16(0);  // extra field
    };
    for (const Entry& e : entries) {
        if (e.bytes.size() > maxEntryBytes) refuseEntry(e.name, "is larger than an archive's entry may be");
        if (const char* problem = nameProblem(e.name)) refuseEntry(e.name, problem);
        std::vector<std::uint8_t> packed = deflate(e.bytes);
        // Data that does not get smaller is stored as it is. An empty file is stored too, since
        // even an empty deflate stream takes some bytes.
        const bool deflates = packed.size() < e.bytes.size();
        if (!deflates) packed = e.bytes;
        // The offset is taken before the local header is appended, so it points at the signature,
        // where read looks for it.
        const Written entry{std::uint32_t(w.out.size()), crcOf(e.bytes), std::uint32_t(packed.size()),
                            deflates ? deflated : stored};
        written.push_back(entry);
        w.u32(localSignature);
        described(e, entry);
        w.bytes(e.name.data(), e.name.size());
        w.bytes(packed.data(), packed.size());
        if (w.out.size() > maxArchiveBytes) throw Refusal("the files are more than an archive may hold");
    }
    const std::uint32_t directory = std::uint32_t(w.out.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        const Written& entry = written[k];
        w.u32(centralSignature);
        w.u16(version);  // made by: MS-DOS, 2.0
        described(e, entry);
        w.u16(0);  // comment
        w.u16(0);  // disk
        w.u16(0);  // internal attributes
        w.u32(0);  // external attributes
        w.u32(entry.offset);
        w.bytes(e.name.data(), e.name.size());
    }
    const std::uint32_t directorySize = std::uint32_t(w.out.size()) - directory;
    w.u32(endSignature);
    // Both disk numbers are 0 and the entry count is written twice, for this disk and for the
    // whole archive; read refuses an archive where these disagree.
    w.u16(0);
    w.u16(0);
    w.u16(std::uint32_t(entries.size()));
    w.u16(std::uint32_t(entries.size()));
    w.u32(directorySize);
    w.u32(directory);
    w.u16(0);  // comment
    // w.out is a member, not a local variable of its own, so without std::move the whole archive
    // would be copied.
    return std::move(w.out);
}

std::vector<Entry> read(std::span<const std::uint8_t> a) {
    if (a.size() > maxArchiveBytes)
        throw Refusal("larger than the " + std::to_string(maxArchiveBytes >> 20) + " MiB a backup may be");
    const std::size_t end = findEnd(a);
    const std::uint32_t count = u16At(a, end + 10);
    const std::uint32_t directorySize = u32At(a, end + 12), directory = u32At(a, end + 16);
    if (u16At(a, end + 4) != 0 || u16At(a, end + 6) != 0 || u16At(a, end + 8) != count)
        throw Refusal("an archive in several parts, which is not read");
    // All bits set in one of these fields is zip64's mark that the real value stands elsewhere.
    if (count == 0xFFFF || directory == 0xFFFFFFFF || directorySize == 0xFFFFFFFF)
        throw Refusal("a zip64 archive, which is not read");
    if (count > maxEntries) throw Refusal("more than " + std::to_string(maxEntries) + " entries");
    if (std::size_t(directory) + directorySize > end) throw Refusal("its central directory lies outside it");

    // What the central directory declares, all of it checked before any
    // entry's data is looked at: no allocation follows a size past the limits.
    struct Record {
        std::string name;
        std::uint32_t method, crc, packedSize, size, offset;
    };
    std::vector<Record> records;
    std::set<std::string> names;
    std::size_t total = 0;
    std::size_t at = directory;
    const std::size_t directoryEnd = std::size_t(directory) + directorySize;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (at + centralSize > directoryEnd || u32At(a, at) != centralSignature)
            throw Refusal("its central directory ends before its entry " + std::to_string(k + 1));
        const std::uint32_t nameLength = u16At(a, at + 28);
        // The extra field and the comment are not used, but their lengths are needed to step to
        // the next record.
        const std::size_t length = centralSize + nameLength + u16At(a, at + 30) + u16At(a, at + 32);
        if (at + length > directoryEnd)
            throw Refusal("its central directory ends inside its entry " + std::to_string(k + 1));
        const Record r{std::string(reinterpret_cast<const char*>(&a[at + centralSize]), nameLength),
                       u16At(a, at + 10), u32At(a, at + 16), u32At(a, at + 20), u32At(a, at + 24),
                       u32At(a, at + 42)};
        const std::uint32_t flags = u16At(a, at + 8);
        at += length;

        if (const char* problem = nameProblem(r.name)) refuseEntry(r.name, problem);
        // Names are compared byte by byte, so two that differ only in case are different files.
        if (!names.insert(r.name).second) refuseEntry(r.name, "comes twice");
        if (flags & 1) refuseEntry(r.name, "is encrypted");
        if (r.method != stored && r.method != deflated) refuseEntry(r.name, "is packed in a way that is not read");
        if (r.size == 0xFFFFFFFF || r.packedSize == 0xFFFFFFFF || r.offset == 0xFFFFFFFF)
            refuseEntry(r.name, "is in zip64 form, which is not read");
        if (r.size > maxEntryBytes)
            refuseEntry(r.name, "declares " + std::to_string(r.size) + " bytes, more than the " +
                                    std::to_string(maxEntryBytes >> 20) + " MiB a file may be");
        // Deflate makes at most 1 032 bytes of each byte (and a little for a
        // stream's end): a larger size is untrue, and never allocated.
        if ((r.method == stored && r.size != r.packedSize) ||
            (r.method == deflated && r.size > std::uint64_t(r.packedSize) * 1032 + 64))
            refuseEntry(r.name, "declares " + std::to_string(r.size) + " bytes, more than its " +
                                    std::to_string(r.packedSize) + " bytes of data can hold");
        total += r.size;
        if (total > maxTotalBytes)
            refuseEntry(r.name, "brings the files past the " + std::to_string(maxTotalBytes >> 20) +
                                    " MiB a backup may hold");
        records.push_back(r);
    }

    std::vector<Entry> entries;
    for (const Record& r : records) {
        const std::string& name = r.name;
        if (std::size_t(r.offset) + localSize > directory || u32At(a, r.offset) != localSignature)
            refuseEntry(name, "has no header where the central directory says");
        // The lengths come from the local header, because its extra field may differ in length
        // from the one in the directory. Sizes and CRC are taken from the directory record alone.
        const std::size_t nameLength = u16At(a, r.offset + 26);
        const std::size_t data = std::size_t(r.offset) + localSize + nameLength + u16At(a, r.offset + 28);
        if (data + r.packedSize > directory) refuseEntry(name, "has data that runs past the archive's files");
        // Comes after the check on where the data ends: the name lies before the data, so it is
        // then known to be inside the archive.
        if (std::string_view(reinterpret_cast<const char*>(&a[r.offset + localSize]), nameLength) != name)
            refuseEntry(name, "has another name in its own header");
        const std::span<const std::uint8_t> packed = a.subspan(data, r.packedSize);
        std::vector<std::uint8_t> bytes;
        if (r.method == stored) {
            bytes.assign(packed.begin(), packed.end());
        } else {
            bytes = inflate(packed, r.size, name);
        }
        // For stored data this is the only test of the content; inflated data has already passed
        // the size checks.
        if (crcOf(bytes) != r.crc) refuseEntry(name, "fails its CRC-32 check: its bytes are damaged");
        entries.push_back({name, std::move(bytes)});
    }
    return entries;
}

}  // namespace zip
