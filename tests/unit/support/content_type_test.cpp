/*
 * Checks how a content type is chosen from a file's leading bytes and its path. sniffSignature
 * sees only the bytes and may find nothing, typeForEnding sees only the path and answers text/html
 * for endings it doesn't know, and contentTypeFor combines the two. Small builders assemble
 * headers whose telling bytes sit at an offset or follow length fields, and a parameterised table
 * runs one test per format. Further tests cover the HTML rule, inputs that must not match, and
 * whether bytes or path win.
 */
#include "support/content_type.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn::support {
namespace {

using namespace std::literals;

// `bytes` placed at `offset` in a zero-filled prefix, after `lead`.
std::string placed(std::size_t offset, std::string_view bytes, std::string_view lead = "") {
  std::string out(offset, '\0');
  // Overwrites zeros at the front, so the length stays `offset` while `lead` is no longer than
  // that; a longer one would push `bytes` out of place. placed(28, "OpusHead", "OggS") gives 4
  // lead bytes, 24 zeros, then OpusHead at 28.
  out.replace(0, lead.size(), lead);
  return out + std::string(bytes) + "rest";
}

// Low byte first, as zip stores its fields: 20 becomes 14 00 in hex. Bits above the low 16 are
// lost, so the value must not exceed 65535.
std::string le16(unsigned v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Low half before high half keeps the whole value little-endian: 0x00010002 gives 02 00 01 00.
std::string le32(unsigned v) {
  return le16(v & 0xFFFF) + le16(v >> 16);
}

// One zip local file header with its stored data.
std::string zipEntry(std::string_view name, std::string_view data) {
  // The fixed fields add up to 30 bytes, so the name starts at offset 30 and the data right after
  // it, at 38 for "mimetype". Method 0 means stored, which leaves the data readable in place and
  // makes both sizes equal. Checksum and time stay zero and no central directory follows, so the
  // result suits reading local headers, not unpacking.
  return "PK\x03\x04"s + le16(20) + le16(0) + le16(0) + le32(0) + le32(0) + le32(data.size()) +
         le32(data.size()) + le16(name.size()) + le16(0) + std::string(name) + std::string(data);
}

// Puts the four-character `brand` at offset 8. "isom" follows as a compatible brand whatever
// `brand` is, so the samples can be told apart only by the major brand. The literal is split
// because a hex escape swallows the hex digits after it, and "f" would join \x18.
std::string ftyp(std::string_view brand) {
  return "\0\0\0\x18"
         "ftyp"s +
         std::string(brand) + "\0\0\0\0isom"s;
}

// `type` lands at offset 16, after 4 magic bytes, 3 set here and 9 zeros. It is the low byte of
// the little-endian file type, 1 for an object and 2 for an executable. Splitting after \x7F keeps
// "E" out of the hex escape.
std::string elf(char type) {
  return "\x7F"
         "ELF\x02\x01\x01"s +
         std::string(9, '\0') + type + '\0';
}

// `name` becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores. `type` doesn't own its text and relies on string literals, while `body` owns the
// bytes the builders return.
struct SignatureCase {
  std::string name;
  std::string body;
  std::string_view type;
};

// Some rows differ only after a shared start: CA FE BA BE is a Java class when the next four bytes
// end in 0x34 and a universal Mach-O when they end in 2; II*\0 is TIFF unless CR stands at offset
// 8. The s suffix keeps NUL bytes in a body, while a plain literal ends at the first one.
class SignatureTable : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTable, LeadingBytesGiveTheType) {
  const auto& c = GetParam();
  auto type = sniffSignature(c.body);
  ASSERT_TRUE(type.has_value()) << c.name;
  EXPECT_EQ(*type, c.type) << c.name;
}

// Leads the four OLE samples. The bytes at offset 512 separate Word, Excel and PowerPoint, and a
// value that fits none of them, such as 01 02 03 04, gives the generic storage type.
const std::string kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s;

// One sample per format; pairs that share leading bytes check that the
// narrower format wins.
INSTANTIATE_TEST_SUITE_P(
    Formats, SignatureTable,
    ::testing::Values(
        SignatureCase{"wasm", "\0asm\x01\0\0\0"s, "application/wasm"},
        SignatureCase{"elf_object", elf(1), "application/x-object"},
        SignatureCase{"elf_executable", elf(2), "application/x-executable"},
        SignatureCase{"pe", "MZ\x90\0"s, "application/vnd.microsoft.portable-executable"},
        SignatureCase{"java_class", "\xCA\xFE\xBA\xBE\0\0\0\x34"s, "application/java-vm"},
        SignatureCase{"macho_universal", "\xCA\xFE\xBA\xBE\0\0\0\x02"s,
                      "application/x-mach-binary"},
        SignatureCase{"macho_64", "\xCF\xFA\xED\xFE\x07\0\0\x01"s, "application/x-mach-binary"},
        SignatureCase{"llvm_bitcode", "BC\xC0\xDE\x35\x14"s, "application/x-llvm"},
        SignatureCase{"dex", "dex\n035\0"s, "application/vnd.android.dex"},
        SignatureCase{"pem_certificate", "-----BEGIN CERTIFICATE-----\nMII",
                      "application/x-x509-ca-cert"},
        SignatureCase{"der_certificate", "\x30\x82\x03\x01\x30\x82\x02\x09"s,
                      "application/x-x509-ca-cert"},
        SignatureCase{"epub", zipEntry("mimetype", "application/epub+zip"), "application/epub+zip"},
        SignatureCase{"mobi", placed(60, "BOOKMOBI"), "application/x-mobipocket-ebook"},
        SignatureCase{"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
        SignatureCase{"jpeg2000", "\0\0\0\x0CjP  \r\n\x87\n"s, "image/jp2"},
        SignatureCase{"png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "image/png"},
        SignatureCase{"gif", "GIF89a\x01\0", "image/gif"},
        SignatureCase{"webp", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
        SignatureCase{"canon_cr2", "II*\0\x10\0\0\0CR\x02\0"s, "image/x-canon-cr2"},
        SignatureCase{"tiff_le", "II*\0\x08\0\0\0"s, "image/tiff"},
        SignatureCase{"tiff_be", "MM\0*\0\0\0\x08"s, "image/tiff"},
        SignatureCase{"bmp", "BM\x36\0\0\0"s, "image/bmp"},
        SignatureCase{"jpeg_xr", "II\xBC\x01"s, "image/vnd.ms-photo"},
        SignatureCase{"photoshop", "8BPS\0\x01", "image/vnd.adobe.photoshop"},
        SignatureCase{"icon", "\0\0\x01\0\x01\0"s, "image/vnd.microsoft.icon"},
        SignatureCase{"heif", ftyp("heic"), "image/heif"},
        SignatureCase{"avif", ftyp("avif"), "image/avif"},
        SignatureCase{"jpeg_xl", "\xFF\x0A\xFA"s, "image/jxl"},
        SignatureCase{"jpeg_xl_box", "\0\0\0\x0CJXL \r\n\x87\n"s, "image/jxl"},
        SignatureCase{"openraster", zipEntry("mimetype", "image/openraster"), "image/openraster"},
        SignatureCase{"djvu", "AT&TFORM\0\0\x10\0DJVM"s, "image/vnd.djvu"},
        SignatureCase{"mp4", ftyp("isom"), "video/mp4"},
        SignatureCase{"m4v", ftyp("M4V "), "video/x-m4v"},
        SignatureCase{"m4a", ftyp("M4A "), "audio/x-m4a"},
        SignatureCase{"quicktime", ftyp("qt  "), "video/quicktime"},
        SignatureCase{"webm", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s,
                      "video/webm"},
        SignatureCase{"matroska", "\x1A\x45\xDF\xA3\xA3\x42\x82\x88matroska"s, "video/x-matroska"},
        SignatureCase{"avi", "RIFF\0\0\0\0AVI LIST"s, "video/x-msvideo"},
        SignatureCase{"wmv", "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s,
                      "video/x-ms-wmv"},
        SignatureCase{"mpeg", "\0\0\x01\xBA\x44"s, "video/mpeg"},
        SignatureCase{"flv", "FLV\x01\x05"s, "video/x-flv"},
        SignatureCase{"midi", "MThd\0\0\0\x06"s, "audio/midi"},
        SignatureCase{"mp3_id3", "ID3\x04\0", "audio/mpeg"},
        SignatureCase{"mp3_frame", "\xFF\xFB\x90"s, "audio/mpeg"},
        SignatureCase{"opus", placed(28, "OpusHead", "OggS"), "audio/opus"},
        SignatureCase{"ogg", placed(28, "\x01vorbis", "OggS"), "audio/ogg"},
        SignatureCase{"flac", "fLaC\0\0\0\x22"s, "audio/x-flac"},
        SignatureCase{"wav", "RIFF\x24\0\0\0WAVEfmt "s, "audio/x-wav"},
        SignatureCase{"amr", "#!AMR\n", "audio/amr"},
        SignatureCase{"aac", "\xFF\xF1\x50\x80"s, "audio/aac"},
        SignatureCase{"aiff",
                      "FORM\0\0\0\x20"
                      "AIFFCOMM"s,
                      "audio/x-aiff"},
        SignatureCase{"dsf", "DSD \x1C\0", "audio/x-dsf"},
        SignatureCase{"ape", "MAC \x96\x0F", "audio/x-ape"},
        SignatureCase{"woff", "wOFF\0\x01\0\0"s, "font/woff"},
        SignatureCase{"woff2", "wOF2\0\x01\0\0"s, "font/woff2"},
        SignatureCase{"truetype", "\0\x01\0\0\0\x0E"s, "font/ttf"},
        SignatureCase{"opentype", "OTTO\0\x0B"s, "font/otf"},
        SignatureCase{"word_97", placed(512, "\xEC\xA5\xC1\0"s, kOle), "application/msword"},
        SignatureCase{"excel_97", placed(512, "\x09\x08\x10\0\0\x06\x05\0"s, kOle),
                      "application/vnd.ms-excel"},
        SignatureCase{"powerpoint_97", placed(512, "\xA0\x46\x1D\xF0"s, kOle),
                      "application/vnd.ms-powerpoint"},
        SignatureCase{
            "docx",
            zipEntry("[Content_Types].xml", "<Types/>") + zipEntry("word/document.xml", "<w/>"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        SignatureCase{
            "xlsx",
            zipEntry("[Content_Types].xml", "<Types/>") + zipEntry("xl/workbook.xml", "<x/>"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        SignatureCase{"pptx", zipEntry("ppt/presentation.xml", "<p/>"),
                      "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        SignatureCase{"odt", zipEntry("mimetype", "application/vnd.oasis.opendocument.text"),
                      "application/vnd.oasis.opendocument.text"},
        SignatureCase{"ods", zipEntry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
                      "application/vnd.oasis.opendocument.spreadsheet"},
        SignatureCase{"odp",
                      zipEntry("mimetype", "application/vnd.oasis.opendocument.presentation"),
                      "application/vnd.oasis.opendocument.presentation"},
        SignatureCase{"zip", zipEntry("notes/readme.txt", "hello"), "application/zip"},
        SignatureCase{"empty_zip", "PK\x05\x06\0\0"s, "application/zip"},
        SignatureCase{"tar", placed(257, "ustar\0"s, "file.txt"), "application/x-tar"},
        SignatureCase{"par2", "PAR2\0PKT\x40"s, "application/x-par2"},
        SignatureCase{"rar", "Rar!\x1A\x07\x01\0"s, "application/vnd.rar"},
        SignatureCase{"gzip", "\x1F\x8B\x08\0"s, "application/gzip"},
        SignatureCase{"bzip2", "BZh91AY", "application/x-bzip2"},
        SignatureCase{"bzip3", "BZ3v1\0", "application/x-bzip3"},
        SignatureCase{"7z", "7z\xBC\xAF\x27\x1C\0\x04"s, "application/x-7z-compressed"},
        SignatureCase{"xz",
                      "\xFD"
                      "7zXZ\0\0"s,
                      "application/x-xz"},
        SignatureCase{"pdf", "%PDF-1.7\n", "application/pdf"},
        SignatureCase{"flash", "CWS\x0A", "application/x-shockwave-flash"},
        SignatureCase{"rtf", "{\\rtf1\\ansi", "application/rtf"},
        SignatureCase{"embedded_opentype", placed(34, "LP", "\0\0\0\0\0\0\0\0\x01\0\x02\0"s),
                      "application/vnd.ms-fontobject"},
        SignatureCase{"postscript", "%!PS-Adobe-3.0", "application/postscript"},
        SignatureCase{"sqlite", "SQLite format 3\0\x10\0"s, "application/vnd.sqlite3"},
        SignatureCase{"nes", "NES\x1A\x02"s, "application/x-nintendo-nes-rom"},
        SignatureCase{"crx", "Cr24\x03\0", "application/x-google-chrome-extension"},
        SignatureCase{"cab", "MSCF\0\0", "application/vnd.ms-cab-compressed"},
        SignatureCase{"deb", "!<arch>\ndebian-binary   ", "application/vnd.debian.binary-package"},
        SignatureCase{"ar", "!<arch>\nlibfoo.o/       ", "application/x-unix-archive"},
        SignatureCase{"compress", "\x1F\x9D\x90"s, "application/x-compress"},
        SignatureCase{"lzip", "LZIP\x01", "application/x-lzip"},
        SignatureCase{"rpm", "\xED\xAB\xEE\xDB\x03\0"s, "application/x-rpm"},
        SignatureCase{"dicom", placed(128, "DICM"), "application/dicom"},
        SignatureCase{"zstd", "\x28\xB5\x2F\xFD\x24"s, "application/zstd"},
        SignatureCase{"lz4", "\x04\x22\x4D\x18\x64"s, "application/x-lz4"},
        SignatureCase{"ole_storage", placed(512, "\x01\x02\x03\x04"s, kOle),
                      "application/x-ole-storage"},
        SignatureCase{"cpio", "070701000000", "application/x-cpio"},
        SignatureCase{"html", "<!DOCTYPE html>\n<html>", "text/html"},
        SignatureCase{"xml", "<?xml version=\"1.0\"?><a/>", "text/xml"},
        SignatureCase{"shell", "#!/bin/sh\necho hi\n", "text/x-shellscript"}),
    [](const auto& info) { return info.param.name; });

// The HTML test: whitespace skipped, prefix without regard to case, and the
// next character must exist and be ">" or a space.
TEST(HtmlSignature, PrefixThenCloseOrSpace) {
  // "<br>" has to match as a prefix of its own, because "<b" followed by "r" fails, just as "<bx>"
  // does. "<html" fails for want of a next character, and "<p\n" and "<p/>" because theirs is the
  // wrong one. Vertical tab and a byte order mark are not skipped as whitespace.
  struct Case {
    std::string_view body;
    bool html;
  } cases[] = {
      {"<!DOCTYPE html>", true},
      {"<!doctype HTML >", true},
      {" \t\r\n\f<html>", true},
      {"<b>bold</b>", true},
      {"<BODY>", true},
      {"<br>", true},
      {"<p class=x>", true},
      {"<!-- note -->", true},
      {"<h1>", true},
      {"<script>", true},
      {"<a href=x>", true},
      {"<bx>", false},
      {"<p", false},
      {"<html", false},
      {"<p\n", false},
      {"<p/>", false},
      {"\v<html>", false},
      {"x<html>", false},
      {"<h2>", false},
      {"<!DOCTYPE svg>", false},
      {"", false},
      {"\xEF\xBB\xBF<html>", false},
  };
  for (const auto& c : cases) {
    // Compares two yes/no answers, so a false row only demands "not HTML"; the body may still
    // match another signature or none.
    EXPECT_EQ(sniffSignature(c.body) == std::optional<std::string_view>("text/html"), c.html)
        << '"' << c.body << '"';
  }
}

TEST(Signatures, PlainTextAndTruncatedHeadersMatchNothing) {
  // Each body stops short of a decision or fits no format. "RIFF" lacks the form name at offset 8,
  // "xxxx" is an unknown brand, and CA FE BA BE alone can't be told between Java and Mach-O. The
  // sv suffix keeps the leading NULs of the ftyp sample, which a plain literal would lose.
  for (std::string_view body : {""sv, "hello"sv, "let x = 1;"sv, "\xFF"sv, "RIFF"sv, "PK"sv,
                                "\0\0\0\x18"
                                "ftypxxxx"sv,
                                "II*"sv, "\xCA\xFE\xBA\xBE"sv}) {
    EXPECT_EQ(sniffSignature(body), std::nullopt) << body;
  }
}

TEST(ContentType, EndingTable) {
  // An unlisted ending gives text/html, not a binary type, and so does an empty one, as in "a." or
  // "". For "dir.v2/js" the ending is "v2/js", since slashes don't count, and that is not in the
  // table.
  struct Case {
    std::string_view path;
    std::string_view type;
  } cases[] = {
      {"a.bin", "application/octet-stream"},
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.JS", "text/html"},  // case-sensitive
      {"a.png", "text/html"},
      {"dir.v2/js", "text/html"},  // after the last "."
      {"js", "text/javascript"},   // no "." at all: the whole path
      {"", "text/html"},
      {"a.", "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeForEnding(c.path), c.type) << c.path;
}

TEST(ContentType, SignatureBeforeEndingExceptSvg) {
  // An .svg ending wins over any of the bytes tried here, even a PNG header. Otherwise a signature
  // wins, so the stylesheet that opens with "<!-- " becomes HTML. The ending decides only when the
  // bytes match nothing, as with "console.log(1)" or an empty body. The paths need not exist,
  // because the body is passed in.
  struct Case {
    std::string_view path;
    std::string_view body;
    std::string_view type;
  } cases[] = {
      {"does/not/exist.js", "<!DOCTYPE html>\n<html lang=\"en\">", "text/html"},
      {"app.js", "console.log(1)", "text/javascript"},
      {"styles.css", "<!-- a comment -->", "text/html"},
      {"report.bin", "%PDF-1.4", "application/pdf"},
      {"logo.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      {"logo.svg", "<!DOCTYPE html>", "image/svg+xml"},
      {"logo.svg", "\x89PNG\r\n\x1A\n", "image/svg+xml"},
      {"feed", "<?xml version=\"1.0\"?><rss/>", "text/xml"},
      {"notes.txt", "plain words", "text/plain"},
      {"index.html", "", "text/html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contentTypeFor(c.path, c.body), c.type) << c.path << " / " << c.body;
  }
}

}  // namespace
}  // namespace vorn::support
