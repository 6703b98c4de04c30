#include <gtest/gtest.h>

#include "support/url/url.h"

namespace {

using vorn::url::Url;

struct HostCase {
  const char* input;
  const char* hostname;  // nullptr: the parse fails
};

std::string hostnameOf(const char* input) {
  const auto url = Url::parse(input);
  return url ? url->hostname() : "failure: " + url.error().reason;
}

void expectHosts(const HostCase* begin, const HostCase* end) {
  for (const HostCase* c = begin; c != end; ++c) {
    const auto url = Url::parse(c->input);
    if (c->hostname == nullptr) {
      EXPECT_FALSE(url) << c->input << " gave " << (url ? url->hostname() : "");
    } else {
      EXPECT_EQ(hostnameOf(c->input), c->hostname) << c->input;
    }
  }
}

TEST(UrlHost, Ipv4InEveryNumberForm) {
  const HostCase cases[] = {
      {"http://192.168.0.1/", "192.168.0.1"},
      {"http://0xC0.0250.0.1/", "192.168.0.1"},  // hex and octal parts
      {"http://3232235521/", "192.168.0.1"},     // one 32-bit number
      {"http://192.11010049/", "192.168.0.1"},   // a.b with 24-bit b
      {"http://192.168.1/", "192.168.0.1"},      // a.b.c with 16-bit c
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://0/", "0.0.0.0"},
      {"http://0x/", "0.0.0.0"},
      {"http://00/", "0.0.0.0"},
      {"http://1.2.3.4./", "1.2.3.4"},  // one trailing dot is allowed
      {"http://4294967295/", "255.255.255.255"},
      {"http://%30x7f.1/", "127.0.0.1"},  // percent-decoded before the check
      {"http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1/", "127.0.0.1"},  // full-width digits
      {"http://1.2.3.4../", "1.2.3.4.."},  // ends in an empty label: a domain
      {"http://4294967296/", nullptr},
      {"http://256.0.0.1/", nullptr},
      {"http://1.2.65536/", nullptr},
      {"http://08/", nullptr},   // 8 is no octal digit
      {"http://0x1g/", "0x1g"},  // not a number at all: a domain
      {"http://1.2.3.x/", "1.2.3.x"},
      {"http://x.1.2/", nullptr},     // ends in a number, so must be IPv4
      {"foo://1.2.3.4/", "1.2.3.4"},  // opaque hosts are not parsed as IPv4
      {"foo://0x7f.1/", "0x7f.1"},
  };
  expectHosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, Ipv6CompressionAndForms) {
  const HostCase cases[] = {
      {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"http://[::]/", "[::]"},
      {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},       // the longest run wins
      {"http://[1:0:0:2:0:0:3:4]/", "[1::2:0:0:3:4]"},     // the first of equal runs
      {"http://[1:0:2:3:4:5:6:7]/", "[1:0:2:3:4:5:6:7]"},  // a single zero is not compressed
      {"http://[ABCD:00EF::0]/", "[abcd:ef::]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"http://[::127.0.0.1]/", "[::7f00:1]"},
      {"http://[1:2:3:4:5:6:7::]/", "[1:2:3:4:5:6:7:0]"},
      {"http://[::1]:8080/", "[::1]"},
      {"foo://[::1]/", "[::1]"},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", "[1:2:3:4:5:6:102:304]"},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr},
      {"http://[::1.2.3.4.5]/", nullptr},
      {"http://[::1.2.3.]/", nullptr},
      {"http://[12345::]/", nullptr},
      {"http://[::1]x/", nullptr},
      {"http://[1:2:3:4:5:6:7:8:]/", nullptr},
      {"http://[]/", nullptr},
  };
  expectHosts(std::begin(cases), std::end(cases));
}

TEST(UrlHost, DomainsGoThroughUts46) {
  const HostCase cases[] = {
      {"http://EXAMPLE.COM/", "example.com"},
      {"http://B\xC3\xBC"
       "cher.example/",
       "xn--bcher-kva.example"},
      {"http://xn--bcher-kva.example/", "xn--bcher-kva.example"},
      {"http://XN--BCHER-KVA.example/", "xn--bcher-kva.example"},
      {"http://fa\xC3\x9F.de/", "xn--fa-hia.de"},     // not transitional: ß stays
      {"http://\xE2\x84\xAA.example/", "k.example"},  // Kelvin sign maps to k
      {"http://a\xE3\x80\x82"
       "b/",
       "a.b"},                     // ideographic full stop separates labels
      {"http://%E2%84%AA/", "k"},  // percent-decoded first
      {"http://a\xC2\xAD"
       "b/",
       "ab"},                                  // soft hyphen is removed
      {"http://-x-.example/", "-x-.example"},  // hyphen checks are off
      {"http://ab--cd.example/", "ab--cd.example"},
      {"http://a..b/", "a..b"},  // empty labels are allowed
      {"http://example.com./", "example.com."},
      {"http://a_b.example/", "a_b.example"},  // not STD3 rules
      {"http://"
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
       ".example/",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example"},
      {"http://\xD7\x90"
       "1/",
       "xn--1-zhc"},                   // an RTL label may end in a digit
      {"http://a\xD7\x90/", nullptr},  // bidi rule: an LTR label holds no RTL letter
      {"http://a\xE2\x80\x8D"
       "b/",
       nullptr},                          // ZWJ outside a joining context
      {"http://\xEF\xBF\xBF/", nullptr},  // a noncharacter
  };
  expectHosts(std::begin(cases), std::end(cases));
}

}  // namespace
