/*
 * Guesses a media type by comparing a body's bytes with an ordered table of signatures, then by
 * looking up the path's ending. Small bounds-checked helpers compare bytes at fixed offsets, and
 * format-specific matchers built on them look further into containers such as zip, OLE and
 * Matroska. The first matching table row decides, so row order is part of the logic. The tables
 * are constant and the functions keep no state between calls.
 */
#include "support/content_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vorn::support {

namespace {

using namespace std::literals;

// Bounds-checked compare on which the matchers rest: a body too short for the bytes gives false,
// so callers may name an offset without checking the size. An empty `bytes` matches wherever the
// offset lies within the body.
bool at(std::string_view body, std::size_t offset, std::string_view bytes) {
  return body.size() >= offset + bytes.size() && body.substr(offset, bytes.size()) == bytes;
}

// Patterns that contain a zero byte must be written with the sv suffix. A plain literal is
// measured up to its first zero, so one that begins with zero would turn into an empty view and
// match every body.
bool startsWith(std::string_view body, std::string_view bytes) {
  return at(body, 0, bytes);
}

bool startsWithAny(std::string_view body, std::initializer_list<std::string_view> options) {
  return std::ranges::any_of(options,
                             [&](std::string_view bytes) { return startsWith(body, bytes); });
}

// Goes through unsigned char because plain char may be signed: 0xFF must become 255, not a huge
// value after widening. There is no bounds check here or in the integer readers below, so the
// caller must have checked the size.
std::uint32_t byteAt(std::string_view body, std::size_t offset) {
  return static_cast<unsigned char>(body[offset]);
}

std::uint32_t bigEndian32(std::string_view body, std::size_t offset) {
  return byteAt(body, offset) << 24 | byteAt(body, offset + 1) << 16 |
         byteAt(body, offset + 2) << 8 | byteAt(body, offset + 3);
}

// The byte at the lower offset is the low one: 34 12 reads as 0x1234.
std::uint32_t littleEndian16(std::string_view body, std::size_t offset) {
  return byteAt(body, offset) | byteAt(body, offset + 1) << 8;
}

std::uint32_t littleEndian32(std::string_view body, std::size_t offset) {
  return littleEndian16(body, offset) | littleEndian16(body, offset + 2) << 16;
}

// ISO base media files (MP4 and relatives) name their kind in the "ftyp"
// box's major brand.
bool ftypBrand(std::string_view body, std::initializer_list<std::string_view> brands) {
  // The box starts with a four-byte size, so "ftyp" is at 4 and the major brand at 8. The
  // compatible brands that follow are not consulted.
  if (!at(body, 4, "ftyp")) return false;
  return std::ranges::any_of(brands, [&](std::string_view brand) { return at(body, 8, brand); });
}

bool riff(std::string_view body, std::string_view form) {
  // Bytes 4 to 7 hold the chunk size, which varies from file to file and is skipped; the form name
  // follows at 8.
  return startsWith(body, "RIFF") && at(body, 8, form);
}

// Zip-based formats that store an uncompressed "mimetype" entry first.
bool zipMimetype(std::string_view body, std::string_view mimetype) {
  // A local file header has 30 fixed bytes, then the name. "mimetype" takes 8, so the stored
  // content starts at 38, provided that the entry has no extra field and is not compressed.
  return startsWith(body, "PK\x03\x04") && at(body, 30, "mimetype") && at(body, 38, mimetype);
}

// Office XML files are zip archives with a top folder per application. Walks
// the first local file headers while their sizes are known.
bool zipHasFolder(std::string_view body, std::string_view folder) {
  std::size_t pos = 0;
  // Stops after 32 entries to bound the work on large archives, and at the first position that
  // holds no complete local header, such as the central directory or the end of a truncated body.
  for (int entry = 0; entry < 32 && at(body, pos, "PK\x03\x04") && body.size() >= pos + 30;
       ++entry) {
    std::uint32_t flags = littleEndian16(body, pos + 6);
    std::uint32_t compressedSize = littleEndian32(body, pos + 18);
    std::size_t nameLength = littleEndian16(body, pos + 26);
    std::size_t extraLength = littleEndian16(body, pos + 28);
    // The length test keeps a short name from matching with the help of the extra field or data
    // behind it. This comes before the flag test because an entry's own name is readable even when
    // its size is not.
    if (at(body, pos + 30, folder) && nameLength >= folder.size()) return true;
    if (flags & 0x08) return false;  // sizes follow the data: the next header cannot be found
    // Steps to the next header. A 19-byte name, no extra field and 400 compressed bytes at
    // position 0 put it at 30 + 19 + 0 + 400 = 449.
    pos += 30 + nameLength + extraLength + compressedSize;
  }
  return false;
}

// Old Office files are OLE storage; the application shows in the first
// sector's leading bytes.
bool oleSubtype(std::string_view body, std::initializer_list<std::string_view> subheaders) {
  // The OLE header fills the first 512 bytes, so the subheaders are compared right behind it. A
  // file that matches none of them can still be taken by the general OLE storage row further down.
  if (!startsWith(body, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return false;
  return std::ranges::any_of(subheaders,
                             [&](std::string_view bytes) { return at(body, 512, bytes); });
}

// Tells ELF files apart by the type field at bytes 16 and 17, which is why 18 bytes are required.
// Type 1 is a relocatable object file. The literal is split after "\x7F" because the E of "ELF" is
// a hex digit and would be read as part of the escape.
bool elfOfType(std::string_view body, std::uint32_t type) {
  if (!startsWith(body,
                  "\x7F"
                  "ELF") ||
      body.size() < 18)
    return false;
  // Byte 5 gives the file's byte order, and 2 means big-endian. Type 1 is stored as 00 01 there
  // and as 01 00 in little-endian files; both come out as 1.
  bool bigEndian = byteAt(body, 5) == 2;
  std::uint32_t elfType =
      bigEndian ? (byteAt(body, 16) << 8 | byteAt(body, 17)) : littleEndian16(body, 16);
  return elfType == type;
}

// Java class files and universal Mach-O binaries share CAFEBABE; a class file
// has its major version (45 and up) where a universal binary has a small
// architecture count.
bool javaClass(std::string_view body) {
  return startsWith(body, "\xCA\xFE\xBA\xBE") && body.size() >= 8 &&
         (byteAt(body, 6) << 8 | byteAt(body, 7)) >= 45;
}

// Accepts the thin 32-bit and 64-bit magics in either byte order, then the universal header that
// it shares with Java class files.
bool machO(std::string_view body) {
  if (startsWithAny(
          body, {"\xFE\xED\xFA\xCE", "\xFE\xED\xFA\xCF", "\xCE\xFA\xED\xFE", "\xCF\xFA\xED\xFE"})) {
    return true;
  }
  if (!startsWith(body, "\xCA\xFE\xBA\xBE") || body.size() < 8) return false;
  std::uint32_t architectures = bigEndian32(body, 4);
  // The bound mirrors the one in javaClass, so no body satisfies both. Bytes 00 00 00 02 are two
  // architectures; 00 00 00 34 read as 52, which is a class file's major version. Change both
  // limits together.
  return architectures > 0 && architectures < 45;
}

bool matroskaDocType(std::string_view body, std::string_view docType) {
  if (!startsWith(body, "\x1A\x45\xDF\xA3")) return false;
  // Builds the DocType element as it appears in the EBML header: its two-byte ID, a length byte,
  // then the text.
  std::string header = "\x42\x82";
  // A one-byte EBML length has its top bit set, so "webm" with 4 characters gives 0x84. This form
  // only holds for names shorter than 127 bytes.
  header += static_cast<char>(0x80 | docType.size());
  header += docType;
  // The element has no fixed offset, so the first 4096 bytes are searched; substr shortens the
  // window for smaller bodies.
  return body.substr(0, 4096).find(header) != std::string_view::npos;
}

// The magic "LP" sits at offset 34, too weak a mark on its own, so the version field at 8 must
// also hold one of three known values.
bool embeddedOpenType(std::string_view body) {
  return at(body, 34, "LP") &&
         (at(body, 8, "\x00\x00\x01\x00"sv) || at(body, 8, "\x01\x00\x02\x00"sv) ||
          at(body, 8, "\x02\x00\x02\x00"sv));
}

// Unlike std::isspace, this leaves out the vertical tab and does not depend on the locale.
bool isHtmlSpace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Folds only A to Z, so bytes of multi-byte letters are compared unchanged and the locale has no
// influence.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

bool html(std::string_view body) {
  static constexpr std::array<std::string_view, 17> kPrefixes = {"<!DOCTYPE HTML",
                                                                 "<HTML",
                                                                 "<HEAD",
                                                                 "<SCRIPT",
                                                                 "<IFRAME",
                                                                 "<H1",
                                                                 "<DIV",
                                                                 "<FONT",
                                                                 "<TABLE",
                                                                 "<A",
                                                                 "<STYLE",
                                                                 "<TITLE",
                                                                 "<B",
                                                                 "<BODY",
                                                                 "<BR",
                                                                 "<P",
                                                                 "<!--"};
  // Leading white space may come before the first tag. For a body that is all white space the
  // iterator is the end, which leaves an empty text that matches nothing.
  auto start = std::ranges::find_if_not(body, isHtmlSpace);
  std::string_view text = body.substr(static_cast<std::size_t>(start - body.begin()));
  return std::ranges::any_of(kPrefixes, [&](std::string_view prefix) {
    // Needs one byte beyond the prefix, because the character after it is read next.
    if (text.size() <= prefix.size()) return false;
    char next = text[prefix.size()];
    // The tag must end after the prefix. "<p>" and "<P class" match "<P", but "<pre>" does not,
    // since its next character is "r". It also keeps "<B" from taking "<body>", which has its own
    // entry.
    return equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix) &&
           (next == '>' || next == ' ');
  });
}

bool xml(std::string_view body) {
  // A UTF-8 byte order mark may come before the declaration. Only this local view is shortened,
  // not the caller's.
  if (startsWith(body, "\xEF\xBB\xBF")) body.remove_prefix(3);
  // The white space after the name keeps out other instructions such as "<?xml-stylesheet".
  return startsWith(body, "<?xml") && body.size() > 5 && isHtmlSpace(body[5]);
}

// One table row. The matcher is a plain function pointer, so named functions and lambdas without
// captures both fit and the table can be built at compile time.
struct Signature {
  std::string_view type;
  bool (*matches)(std::string_view body);
};

// Order matters where formats share leading bytes: the narrower form comes
// first (object files before ELF, Opus before Ogg, the zip-based formats
// before zip, Office before OLE storage, Debian packages before ar).
constexpr Signature kSignatures[] = {
    // Executables and byte code.
    {"application/wasm", [](std::string_view b) { return startsWith(b, "\0asm"sv); }},
    {"application/x-object", [](std::string_view b) { return elfOfType(b, 1); }},
    {"application/x-executable", [](std::string_view b) { return startsWith(b, "\x7F" "ELF"); }},
    {"application/vnd.microsoft.portable-executable",
     [](std::string_view b) { return startsWith(b, "MZ"); }},
    {"application/java-vm", javaClass},
    {"application/x-llvm", [](std::string_view b) { return startsWith(b, "BC\xC0\xDE"); }},
    {"application/x-mach-binary", machO},
    {"application/vnd.android.dex", [](std::string_view b) { return startsWith(b, "dex\n"); }},
    {"application/x-x509-ca-cert",
     [](std::string_view b) {
       // Takes the PEM text form or binary DER. In DER a certificate is a sequence whose first
       // member is a sequence too; each has a tag and a length of two further bytes, so the inner
       // one starts at offset 4.
       return startsWith(b, "-----BEGIN CERTIFICATE-----") ||
              (startsWith(b, "\x30\x82") && at(b, 4, "\x30\x82"));
     }},
    // E-books.
    {"application/epub+zip",
     [](std::string_view b) { return zipMimetype(b, "application/epub+zip"); }},
    {"application/x-mobipocket-ebook", [](std::string_view b) { return at(b, 60, "BOOKMOBI"); }},
    // Images.
    {"image/jpeg", [](std::string_view b) { return startsWith(b, "\xFF\xD8\xFF"); }},
    {"image/jp2",
     [](std::string_view b) { return startsWith(b, "\0\0\0\x0CjP  \r\n\x87\n"sv); }},
    {"image/png", [](std::string_view b) { return startsWith(b, "\x89PNG\r\n\x1A\n"); }},
    {"image/gif", [](std::string_view b) { return startsWithAny(b, {"GIF87a", "GIF89a"}); }},
    {"image/webp", [](std::string_view b) { return riff(b, "WEBP"); }},
    {"image/x-canon-cr2",
     [](std::string_view b) { return startsWith(b, "II*\0"sv) && at(b, 8, "CR\x02"); }},
    {"image/x-canon-cr3", [](std::string_view b) { return ftypBrand(b, {"crx "}); }},
    {"image/tiff",
     [](std::string_view b) { return startsWith(b, "II*\0"sv) || startsWith(b, "MM\0*"sv); }},
    {"image/bmp", [](std::string_view b) { return startsWith(b, "BM"); }},
    {"image/vnd.ms-photo", [](std::string_view b) { return startsWith(b, "II\xBC"); }},
    {"image/vnd.adobe.photoshop", [](std::string_view b) { return startsWith(b, "8BPS"); }},
    {"image/vnd.microsoft.icon", [](std::string_view b) { return startsWith(b, "\0\0\x01\0"sv); }},
    {"image/heif",
     [](std::string_view b) {
       // Includes the general image brands "mif1" and "msf1", so a file with one of those as its
       // major brand is reported as HEIF whatever its compatible brands say.
       return ftypBrand(b, {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"});
     }},
    {"image/avif", [](std::string_view b) { return ftypBrand(b, {"avif", "avis"}); }},
    {"image/jxl",
     [](std::string_view b) {
       // JPEG XL comes either as a bare codestream, known by two bytes, or inside a container that
       // opens with a 12-byte signature box.
       return startsWith(b, "\xFF\x0A") || startsWith(b, "\0\0\0\x0CJXL \r\n\x87\n"sv);
     }},
    {"image/openraster", [](std::string_view b) { return zipMimetype(b, "image/openraster"); }},
    {"image/vnd.djvu",
     [](std::string_view b) { return startsWith(b, "AT&TFORM") && at(b, 12, "DJV"); }},
    // Video.
    {"video/x-m4v", [](std::string_view b) { return ftypBrand(b, {"M4V ", "M4VH", "M4VP"}); }},
    {"audio/x-m4a", [](std::string_view b) { return ftypBrand(b, {"M4A "}); }},
    {"video/quicktime",
     [](std::string_view b) {
       // Older QuickTime files may have no "ftyp" box, so a file that opens directly with one of
       // these boxes is accepted as well.
       return ftypBrand(b, {"qt  "}) || at(b, 4, "moov") || at(b, 4, "mdat") || at(b, 4, "wide");
     }},
    {"video/mp4",
     [](std::string_view b) {
       // Brands for M4V, M4A and QuickTime have rows of their own above. A brand must be exactly
       // four characters, padded with a space where needed, as in "F4V ".
       return ftypBrand(b, {"avc1", "dash", "iso2", "iso3", "iso4", "iso5", "iso6", "isom",
                            "mmp4", "mp41", "mp42", "mp4v", "mp71", "MSNV", "NDAS", "NDSC",
                            "NDSH", "NDSM", "NDSP", "NDSS", "NDXC", "NDXH", "NDXM", "NDXP",
                            "NDXS", "F4V ", "F4P "});
     }},
    {"video/webm", [](std::string_view b) { return matroskaDocType(b, "webm"); }},
    {"video/x-matroska", [](std::string_view b) { return startsWith(b, "\x1A\x45\xDF\xA3"); }},
    {"video/x-msvideo", [](std::string_view b) { return riff(b, "AVI "); }},
    {"video/x-ms-wmv",
     [](std::string_view b) {
       // This is the identifier of the ASF header, which audio-only files use as well, so those
       // get the same type. It contains zero bytes: without sv only the first 10 of its 16 bytes
       // would be compared.
       return startsWith(b, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv);
     }},
    {"video/mpeg",
     [](std::string_view b) { return startsWithAny(b, {"\0\0\x01\xBA"sv, "\0\0\x01\xB3"sv}); }},
    {"video/x-flv", [](std::string_view b) { return startsWith(b, "FLV\x01"); }},
    // Audio.
    {"audio/midi", [](std::string_view b) { return startsWith(b, "MThd"); }},
    {"audio/mpeg",
     [](std::string_view b) {
       // An MP3 file starts with an ID3 tag or directly with an audio frame, whose sync bits and
       // header flags give the two-byte forms.
       return startsWithAny(b, {"ID3", "\xFF\xFB", "\xFF\xF3", "\xFF\xF2"});
     }},
    {"audio/opus", [](std::string_view b) { return startsWith(b, "OggS") && at(b, 28, "OpusHead"); }},
    {"audio/ogg", [](std::string_view b) { return startsWith(b, "OggS"); }},
    {"audio/x-flac", [](std::string_view b) { return startsWith(b, "fLaC"); }},
    {"audio/x-wav", [](std::string_view b) { return riff(b, "WAVE"); }},
    {"audio/amr", [](std::string_view b) { return startsWith(b, "#!AMR"); }},
    {"audio/aac", [](std::string_view b) { return startsWithAny(b, {"\xFF\xF1", "\xFF\xF9"}); }},
    {"audio/x-aiff",
     [](std::string_view b) {
       // Laid out like RIFF, with the size in bytes 4 to 7 and the form name at 8, but under the
       // "FORM" tag. AIFC is the variant that allows compression.
       return startsWith(b, "FORM") && (at(b, 8, "AIFF") || at(b, 8, "AIFC"));
     }},
    {"audio/x-dsf", [](std::string_view b) { return startsWith(b, "DSD "); }},
    {"audio/x-ape", [](std::string_view b) { return startsWith(b, "MAC "); }},
    // Fonts.
    {"font/woff", [](std::string_view b) { return startsWith(b, "wOFF"); }},
    {"font/woff2", [](std::string_view b) { return startsWith(b, "wOF2"); }},
    {"font/ttf", [](std::string_view b) { return startsWith(b, "\0\x01\0\0\0"sv); }},
    {"font/otf", [](std::string_view b) { return startsWith(b, "OTTO"); }},
    // Office documents.
    {"application/msword", [](std::string_view b) { return oleSubtype(b, {"\xEC\xA5\xC1\0"sv}); }},
    {"application/vnd.ms-excel",
     [](std::string_view b) { return oleSubtype(b, {"\x09\x08\x10\0\0\x06\x05\0"sv}); }},
    {"application/vnd.ms-powerpoint",
     [](std::string_view b) {
       // A presentation's first sector can begin with different records, so any one of these is
       // enough.
       return oleSubtype(b, {"\xA0\x46\x1D\xF0"sv, "\0\x6E\x1E\xF0"sv, "\x0F\0\xE8\x03"sv});
     }},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     [](std::string_view b) { return zipHasFolder(b, "word/"); }},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     [](std::string_view b) { return zipHasFolder(b, "xl/"); }},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     [](std::string_view b) { return zipHasFolder(b, "ppt/"); }},
    {"application/vnd.oasis.opendocument.text",
     [](std::string_view b) { return zipMimetype(b, "application/vnd.oasis.opendocument.text"); }},
    {"application/vnd.oasis.opendocument.spreadsheet",
     [](std::string_view b) {
       return zipMimetype(b, "application/vnd.oasis.opendocument.spreadsheet");
     }},
    {"application/vnd.oasis.opendocument.presentation",
     [](std::string_view b) {
       return zipMimetype(b, "application/vnd.oasis.opendocument.presentation");
     }},
    // Archives and other formats.
    {"application/zip",
     [](std::string_view b) {
       // Besides a local file header, this accepts the end record that alone makes up an empty
       // archive, and the marker that can open a split one. The Office, OpenDocument and e-book
       // rows must stay above, as they share the first form.
       return startsWithAny(b, {"PK\x03\x04", "PK\x05\x06", "PK\x07\x08"});
     }},
    {"application/x-tar", [](std::string_view b) { return at(b, 257, "ustar"); }},
    {"application/x-par2", [](std::string_view b) { return startsWith(b, "PAR2\0PKT"sv); }},
    {"application/vnd.rar", [](std::string_view b) { return startsWith(b, "Rar!\x1A\x07"); }},
    {"application/gzip", [](std::string_view b) { return startsWith(b, "\x1F\x8B\x08"); }},
    {"application/x-bzip2", [](std::string_view b) { return startsWith(b, "BZh"); }},
    {"application/x-bzip3", [](std::string_view b) { return startsWith(b, "BZ3v1"); }},
    {"application/x-7z-compressed",
     [](std::string_view b) { return startsWith(b, "7z\xBC\xAF\x27\x1C"); }},
    {"application/x-xz", [](std::string_view b) { return startsWith(b, "\xFD" "7zXZ\0"sv); }},
    {"application/pdf", [](std::string_view b) { return startsWith(b, "%PDF"); }},
    {"application/x-shockwave-flash",
     [](std::string_view b) { return startsWithAny(b, {"FWS", "CWS", "ZWS"}); }},
    {"application/rtf", [](std::string_view b) { return startsWith(b, "{\\rtf"); }},
    {"application/vnd.ms-fontobject", embeddedOpenType},
    {"application/postscript", [](std::string_view b) { return startsWith(b, "%!"); }},
    {"application/vnd.sqlite3", [](std::string_view b) { return startsWith(b, "SQLite format 3\0"sv); }},
    {"application/x-nintendo-nes-rom", [](std::string_view b) { return startsWith(b, "NES\x1A"); }},
    {"application/x-google-chrome-extension",
     [](std::string_view b) { return startsWith(b, "Cr24"); }},
    {"application/vnd.ms-cab-compressed",
     [](std::string_view b) { return startsWithAny(b, {"MSCF", "ISc("}); }},
    {"application/vnd.debian.binary-package",
     [](std::string_view b) { return startsWith(b, "!<arch>\ndebian-binary"); }},
    {"application/x-unix-archive", [](std::string_view b) { return startsWith(b, "!<arch>\n"); }},
    {"application/x-compress",
     [](std::string_view b) { return startsWithAny(b, {"\x1F\x9D", "\x1F\xA0"}); }},
    {"application/x-lzip", [](std::string_view b) { return startsWith(b, "LZIP"); }},
    {"application/x-rpm", [](std::string_view b) { return startsWith(b, "\xED\xAB\xEE\xDB"); }},
    {"application/dicom", [](std::string_view b) { return at(b, 128, "DICM"); }},
    {"application/zstd", [](std::string_view b) { return startsWith(b, "\x28\xB5\x2F\xFD"); }},
    {"application/x-lz4", [](std::string_view b) { return startsWith(b, "\x04\x22\x4D\x18"); }},
    {"application/x-ole-storage",
     [](std::string_view b) { return startsWith(b, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }},
    {"application/x-cpio",
     [](std::string_view b) {
       // The three text magics are followed by the old binary one, octal 070707 or 0x71C7, in both
       // byte orders.
       return startsWithAny(b, {"070707", "070701", "070702", "\xC7\x71", "\x71\xC7"});
     }},
    // Text formats.
    {"text/html", html},
    {"text/xml", xml},
    {"text/x-shellscript", [](std::string_view b) { return startsWith(b, "#!"); }},
};

// Maps a path ending, written without its dot, to a type. Both views refer to string literals, so
// types handed out from here stay valid for the whole run.
struct Ending {
  std::string_view ending;
  std::string_view type;
};

// In contentTypeFor these rows serve content that no signature recognised, and paths ending in
// ".svg". Endings are compared exactly, so they must be in lower case to match lower-case paths.
constexpr Ending kEndings[] = {
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

}  // namespace

std::optional<std::string_view> sniffSignature(std::string_view body) {
  for (const auto& signature : kSignatures) {
    // The first match ends the search. A new row therefore belongs above any row whose bytes are a
    // prefix of its own; WebM, for instance, would never be reported if it stood below Matroska.
    if (signature.matches(body)) return signature.type;
  }
  return std::nullopt;
}

std::string_view typeForEnding(std::string_view path) {
  auto dot = path.rfind('.');
  // Only the last dot counts: "app.min.js" gives "js". A path without a dot is compared whole, so
  // "css" alone still finds "text/css".
  std::string_view ending = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& entry : kEndings) {
    if (entry.ending == ending) return entry.type;
  }
  return "text/html";
}

std::string_view contentTypeFor(std::string_view path, std::string_view body) {
  // An SVG file often opens with an XML declaration, which the signature table would report as
  // "text/xml". Skipping the table lets the ending supply "image/svg+xml".
  if (!path.ends_with(".svg")) {
    if (auto sniffed = sniffSignature(body)) return *sniffed;
  }
  return typeForEnding(path);
}

}  // namespace vorn::support
