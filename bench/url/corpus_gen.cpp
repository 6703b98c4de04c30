// Writes a deterministic corpus of realistic URLs: absolute addresses of
// many shapes, and references relative to a page, one per line.

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds URL texts by drawing from fixed tables and writes them to two files, 12000 lines each.
// main calls write once per file, and write calls absoluteUrl or relativeUrl once per line; these
// put their lines together with pick and path. One generator, passed by reference, feeds all the
// draws of a file, so an added or removed draw, or a table of another size, changes the lines
// after it.
constexpr std::size_t kLines = 12000;

// Returns a reference into the table, which must not be empty because of the modulo. An entry
// listed twice is drawn twice as often.
template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const std::array<T, N>& items) {
  return items[rng() % N];
}

// Mixes plain names with IPv4, bracketed IPv6, raw UTF-8, punycode and upper-case hosts, so that
// different kinds of host parsing are exercised.
const std::array<std::string_view, 16> kHosts = {"example.com",
                                                 "www.example.org",
                                                 "cloud.vorn.app",
                                                 "api.github-like.dev",
                                                 "cdn.static-assets.net",
                                                 "localhost",
                                                 "127.0.0.1",
                                                 "192.168.1.20",
                                                 "[::1]",
                                                 "[2001:db8::8a2e:370:7334]",
                                                 "sub.domain.example.co.uk",
                                                 "M\xC3\xBC"
                                                 "nchen.example",
                                                 "xn--bcher-kva.example",
                                                 "SHOP.Example.COM",
                                                 "a.b.c.d.e.example",
                                                 "10.0.0.1"};
const std::array<std::string_view, 12> kSegments = {
    "api", "v1", "v2", "users", "items", "search", "static", "js", "img", "docs", "en-US", "index"};
// Entries are inserted as they stand, so raw spaces and UTF-8 bytes appear beside percent-encoded
// ones.
const std::array<std::string_view, 8> kFiles = {
    "app.js",    "style.css",          "logo.png",        "index.html",
    "data.json", "report%20final.pdf", "caf\xC3\xA9.txt", "a b.txt"};
// Each entry brings its own "?", so the empty one means no query at all.
const std::array<std::string_view, 10> kQueries = {"",
                                                   "?q=url+parser",
                                                   "?page=2&sort=desc",
                                                   "?utm_source=mail&utm_medium=link",
                                                   "?id=12345",
                                                   "?redirect=https%3A%2F%2Fexample.com%2F",
                                                   "?a=1&b=%C3%A9&c",
                                                   "?flag",
                                                   "?x=<y>",
                                                   "?json={\"k\":1}"};
// The empty text is listed twice, so two draws in six give no fragment.
const std::array<std::string_view, 6> kFragments = {"",           "",          "#top",
                                                    "#section-2", "#/route/a", "#a b"};
// Two draws in five give no port. ":443" is the default port after https but not after http.
const std::array<std::string_view, 5> kPorts = {"", "", ":8080", ":443", ":5173"};

// Gives zero to four segments, about one in ten of them "..", then a file name in half the cases.
// The result is never empty and starts with "/": with no segments and no file name, the last
// branch adds the slash. Two segments and a file can give "/api/../app.js".
std::string path(std::mt19937& rng) {
  std::string out;
  const std::size_t depth = rng() % 5;
  for (std::size_t i = 0; i < depth; ++i) {
    out += "/";
    out += (rng() % 10 == 0) ? std::string_view("..") : pick(rng, kSegments);
  }
  if (rng() % 2 == 0) {
    out += "/";
    out += pick(rng, kFiles);
  } else if (out.empty() || rng() % 3 == 0) {
    out += "/";
  }
  return out;
}

// Six of twenty draws give special shapes; the other fourteen leave the switch and become ordinary
// http or https addresses.
std::string absoluteUrl(std::mt19937& rng) {
  switch (rng() % 20) {
    case 0:
      return "file:///home/user/docs" + path(rng);
    case 1:
      return "mailto:someone@example.com";
    case 2:
      return "data:text/plain;base64,SGVsbG8=";
    case 3:
      return "kovra://localhost/index.html";
    case 4:
      return "https://user:secret@" + std::string(pick(rng, kHosts)) + path(rng);
    case 5:
      // Surrounding spaces and an upper-case scheme, which a parser has to strip and lower.
      return "  HTTPS://" + std::string(pick(rng, kHosts)) + path(rng) + "  ";
    default:
      break;
  }
  const std::string scheme = rng() % 4 == 0 ? "http://" : "https://";
  return scheme + std::string(pick(rng, kHosts)) + std::string(pick(rng, kPorts)) + path(rng) +
         std::string(pick(rng, kQueries)) + std::string(pick(rng, kFragments));
}

std::string relativeUrl(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
      return std::string(pick(rng, kQueries)).empty() ? "?q=1" : std::string(pick(rng, kQueries));
    case 1:
      return "#anchor-" + std::to_string(rng() % 100);
    case 2:
      // Without a scheme, so the base supplies it.
      return "//" + std::string(pick(rng, kHosts)) + path(rng);
    case 3:
      return "../" + std::string(pick(rng, kSegments)) + "/" + std::string(pick(rng, kFiles));
    case 4:
      // Without a leading slash, so it resolves against the folder of the base's path.
      return std::string(pick(rng, kFiles)) + std::string(pick(rng, kQueries));
    default:
      // path starts with "/", so this replaces the base's whole path and keeps its scheme and
      // host.
      return path(rng) + std::string(pick(rng, kQueries)) + std::string(pick(rng, kFragments));
  }
}

// Each file has its own generator and seed, so changing how one is made leaves the other as it
// was. Binary mode keeps the line end a single byte on every platform.
bool write(const std::string& file, std::string (*make)(std::mt19937&), unsigned seed) {
  std::ofstream out(file, std::ios::binary);
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < kLines; ++i) out << make(rng) << '\n';
  // Error bits stay set, so one test after the loop also catches a file that could not be opened.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: url_corpus_gen <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The folder must exist, as ofstream does not create it. If the first file fails, the second is
  // not attempted.
  if (!write(folder + "/corpus_absolute.txt", absoluteUrl, 1) ||
      !write(folder + "/corpus_relative.txt", relativeUrl, 2)) {
    std::fprintf(stderr, "url_corpus_gen: cannot write to %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
