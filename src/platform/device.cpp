#include "platform/device.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/ini_lines.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace platform::device {

const Guid kInternetNetwork{0x436EF144, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};
// Our own choice: the network identifier of the emulated operator's cellular
// connection.
const Guid kCellularNetwork{0x4C3E7A10, 0x9B2D, 0x4F61, {0x8A, 0x53, 0x1E, 0x07, 0xC4, 0x92, 0x6D, 0xB8}};

namespace {

// The complaint in boot() spells this limit out as 1 MiB, so the two change together.
constexpr std::size_t kProfileLimit = 1u << 20;   // device.ini is a few lines
constexpr std::uint32_t kStandInBase = 0x7F4D0000;  // 127.77.0.0
constexpr std::size_t kMaxStandIns = 0xFFFE;
// Counted in bytes, not characters; the complaint in textValue() repeats the number.
constexpr std::size_t kMaxTextValue = 255;

struct State {
  Profile profile;
  // True before boot(), so sizes are reported unscaled until a program says otherwise.
  bool highResolutionAware = true;
  std::string folder;  // set by boot()
};

// Built on the first call, so code that runs during static initialisation can use it too.
State& state() {
  static State s;
  return s;
}

using ini::trim;

// Folds ASCII letters only and ignores the locale; the bytes of UTF-8 text pass unchanged.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A decimal number in [lo, hi], nothing else on the line.
bool parseInt(std::string_view s, int lo, int hi, int& out) {
  // Nine digits at most keep v within an int (999999999 fits), so the sum below cannot overflow.
  // Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  // Written only on success: callers pass a profile field directly and rely on it keeping its
  // value when the text is bad.
  out = v;
  return true;
}

// "host[:port]" into its parts; no port gives `defaultPort`.
bool splitHostPort(std::string_view s, std::string_view& host, std::uint16_t& port,
                   std::uint16_t defaultPort) {
  // The last colon splits, so "web.test:8080" gives "web.test" and 8080, while "web.test:" fails
  // on its empty port. After a bad port, `host` still holds the whole text, so the result must be
  // checked first.
  auto colon = s.rfind(':');
  host = s;
  port = defaultPort;
  if (colon == std::string_view::npos) return !host.empty();
  int p = 0;
  if (!parseInt(s.substr(colon + 1), 1, 65535, p)) return false;
  host = s.substr(0, colon);
  port = static_cast<std::uint16_t>(p);
  return !host.empty();
}

bool isLoopback(std::uint32_t address) { return (address >> 24) == 127; }

// Builds the number/connection/text fields of one `key=value` line.
class ProfileReader {
public:
  // Keeps references to both arguments, which must outlive the reader.
  ProfileReader(Profile& p, std::vector<std::string>& complaints) : p_(p), complaints_(complaints) {}

  void line(std::string_view section, std::string_view key, std::string_view value) {
    // Keys here are host names rather than fixed words, so they skip the key list and the
    // unknown-key complaint.
    if (section == "hosts") return host(key, value);
    std::string k = lower(key);
    if (section == "screen") {
      if (k == "width") return number(section, key, value, 1, 10000, p_.screenWidth);
      if (k == "height") return number(section, key, value, 1, 10000, p_.screenHeight);
      if (k == "dpi") return number(section, key, value, 1, 2000, p_.dpi);
      if (k == "legacy_dpi") {
        int v = 0;
        // Held aside instead of stored, because the dpi line it defaults to may still follow.
        if (parseInt(value, 1, 2000, v)) legacyDpi_ = v;
        else complain(section, key, value, "a number from 1 to 2000", "the dpi value");
        return;
      }
    } else if (section == "platform") {
      if (k == "type") return textValue(section, key, value, p_.platformType, false);
      if (k == "os_major") return number(section, key, value, 0, 1000, p_.osMajor);
      if (k == "os_minor") return number(section, key, value, 0, 1000, p_.osMinor);
    } else if (section == "identity") {
      if (k == "imei") return textValue(section, key, value, p_.imei, true);
      if (k == "name") return textValue(section, key, value, p_.name, true);
    } else if (section == "network") {
      if (k == "connection") return connection(section, key, value);
      if (k == "proxy") return textValue(section, key, value, p_.proxy, true);
    }
    // Reached only when a known section has a key that none of the branches above took.
    complaints_.push_back("device.ini: unknown key [" + std::string(section) + "] " + std::string(key) +
                          ", ignored");
  }

  // Zero means that no valid legacy_dpi was given, as the accepted range starts at 1. With dpi=96
  // alone the result is 96, not the 192 a fresh profile holds. Must run after the last line.
  void finish() { p_.legacyDpi = legacyDpi_ > 0 ? legacyDpi_ : p_.dpi; }

private:
  void complain(std::string_view section, std::string_view key, std::string_view value,
                const std::string& want, const std::string& fallback) {
    complaints_.push_back("device.ini: [" + std::string(section) + "] " + std::string(key) + "=" +
                          std::string(value) + " is not " + want + "; using " + fallback);
  }

  void number(std::string_view section, std::string_view key, std::string_view value, int lo, int hi,
              int& field) {
    // The fallback reported is whatever the field holds now: after a good dpi=96, a later dpi=abc
    // keeps 96, not the built-in default.
    if (!parseInt(value, lo, hi, field))
      complain(section, key, value, "a number from " + std::to_string(lo) + " to " + std::to_string(hi),
               std::to_string(field));
  }

  void textValue(std::string_view section, std::string_view key, std::string_view value,
                 std::string& field, bool mayBeEmpty) {
    if ((value.empty() && !mayBeEmpty) || value.size() > kMaxTextValue)
      complain(section, key, value, "a text of 1 to 255 bytes", "\"" + field + "\"");
    else
      field = std::string(value);
  }

  void connection(std::string_view section, std::string_view key, std::string_view value) {
    std::string v = lower(value);
    if (v == "wifi") p_.connection = ConnectionKind::Wifi;
    else if (v == "desktop") p_.connection = ConnectionKind::Desktop;
    else if (v == "cellular") p_.connection = ConnectionKind::Cellular;
    else if (v == "none") p_.connection = ConnectionKind::None;
    else complain(section, key, value, "wifi, desktop, cellular or none", "the previous value");
  }

  // A [hosts] line: the key names a host (or an address) with an optional
  // port, the value a loopback address with an optional port. Anything that
  // would send traffic off this machine is refused.
  void host(std::string_view key, std::string_view value) {
    HostEntry e;
    std::string_view name, target;
    std::uint16_t targetPort = 80;
    std::uint32_t targetAddress = 0;
    // A name ending in the root's dot is the same host, as the look-up has it.
    const bool split = splitHostPort(key, name, e.port, 80);
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    // A key such as ":80" or "." splits well but leaves no name, hence the second test.
    if (!split || name.empty()) {
      complaints_.push_back("device.ini: [hosts] " + std::string(key) +
                            " is not a host name or address with an optional port; line ignored");
      return;
    }
    if (!splitHostPort(value, target, targetPort, 80) ||
        !(parseAddress(target, targetAddress) || lower(target) == "localhost")) {
      complaints_.push_back("device.ini: [hosts] " + std::string(key) + "=" + std::string(value) +
                            " is not a loopback address with an optional port; line ignored");
      return;
    }
    if (lower(target) == "localhost") targetAddress = 0x7F000001;
    if (!isLoopback(targetAddress)) {
      complaints_.push_back("device.ini: [hosts] " + std::string(key) + "=" + std::string(value) +
                            " points outside 127.0.0.0/8; line ignored");
      return;
    }
    e.name = lower(name);
    e.target = {targetAddress, targetPort};
    // The parse writes the address only when the name is a dotted one; otherwise standIn() has to
    // supply it.
    e.isLiteral = parseAddress(e.name, e.address);
    if (!e.isLiteral && !standIn(e.name, e.address)) {
      complaints_.push_back("device.ini: [hosts] too many names; " + std::string(key) + " ignored");
      return;
    }
    // Name and port together identify a line, so one name may have several ports with different
    // targets. Replacing in place keeps at most one entry for each pair.
    for (auto& old : p_.hosts) {
      if (old.name == e.name && old.port == e.port) {
        complaints_.push_back("device.ini: [hosts] " + std::string(key) +
                              " given twice; the later line wins");
        old = e;
        return;
      }
    }
    p_.hosts.push_back(e);
  }

  // The stand-in of a name: the one it already has, else the next free one.
  bool standIn(const std::string& name, std::uint32_t& address) {
    // Lines for the same name on other ports must share its address, since lookupName() is given
    // no port; redirect() tells them apart by port later.
    for (auto& h : p_.hosts) {
      if (!h.isLiteral && h.name == name) {
        address = h.address;
        return true;
      }
    }
    if (names_ >= kMaxStandIns) return false;
    address = kStandInBase + static_cast<std::uint32_t>(++names_);
    return true;
  }

  Profile& p_;
  std::vector<std::string>& complaints_;
  int legacyDpi_ = 0;
  std::size_t names_ = 0;
};

// Copies the profile's device name into HKLM\Ident unless the registry
// already has that key, and the cellular proxy into the providers key
// unless it exists. Both are volatile: they follow device.ini at every boot
// and never land in registry.ini.
void plantRegistry(const Profile& p) {
  using registry::Key;
  using registry::Root;
  if (!p.name.empty() && !Key::open(Root::LocalMachine, u"Ident")) {
    if (auto k = Key::create(Root::LocalMachine, u"Ident", true)) k->setString(u"Name", text::toUtf16(p.name));
  }
  // The test is on the parent key: if the registry already has it, even without a CellularGateway
  // sub-key, nothing is planted.
  if (p.connection == ConnectionKind::Cellular && !p.proxy.empty() &&
      !Key::open(Root::LocalMachine, kProxyProvidersKey)) {
    std::u16string path = std::u16string(kProxyProvidersKey) + u"\\CellularGateway";
    if (auto k = Key::create(Root::LocalMachine, path, true)) {
      k->setString(u"SrcId", text::toUtf16(formatGuid(kCellularNetwork)));
      k->setString(u"DestId", text::toUtf16(formatGuid(kInternetNetwork)));
      k->setString(u"Proxy", text::toUtf16(p.proxy));
    }
  }
}

int scaled(int pixels) {
  const State& s = state();
  // parseProfile() yields a dpi of at least 1, but setProfile() takes values unchecked, so this
  // also guards the division below.
  if (s.highResolutionAware || s.profile.dpi <= 0) return pixels;
  // Widened before multiplying so the product cannot overflow an int. A width of 480 with
  // legacy_dpi 96 and dpi 192 gives 480 * 96 / 192 = 240; fractions are dropped.
  return static_cast<int>(static_cast<long long>(pixels) * s.profile.legacyDpi / s.profile.dpi);
}

}  // namespace

std::string formatGuid(const Guid& g) {
  // The text takes 38 characters and the closing null, 39 in all.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2,
                g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                g.data4[7]);
  return buf;
}

std::vector<ConnectionRecord> connectionRecords(const Profile& profile) {
  switch (profile.connection) {
    case ConnectionKind::Wifi: return {{2, 2, kInternetNetwork, kConnectionStatusConnected}};
    case ConnectionKind::Desktop: return {{7, 0, kInternetNetwork, kConnectionStatusConnected}};
    case ConnectionKind::Cellular: return {{1, 0, kCellularNetwork, kConnectionStatusConnected}};
    case ConnectionKind::None: break;
  }
  return {};
}

// After a successful boot the booted folder wins over the environment. Before that, variables set
// but empty are passed over, and XDG_DATA_HOME counts only as an absolute path. Trailing slashes
// go, but "/" itself stays.
std::string deviceFolder() {
  if (!state().folder.empty()) return state().folder;
  std::string folder;
  if (const char* d = std::getenv("LEXORA_DEVICE"); d && *d) folder = d;
  else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') folder = std::string(x) + "/lexora-handset";
  else if (const char* h = std::getenv("HOME"); h && *h) folder = std::string(h) + "/.local/share/lexora-handset";
  else folder = "lexora-handset";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Reads device.ini line by line: sections, key=value, whole-line comments.
// A key is everything before the first '=', so keys may hold '.' and ':'.
Profile parseProfile(std::string_view text, std::vector<std::string>& complaints) {
  Profile p;
  ProfileReader reader(p, complaints);
  std::string section;
  ini::forEachLine(text, [&](std::size_t lineNo, std::string_view line) {
    // Needs a line of at least one character, as the first one is read unchecked.
    if (line[0] == '[') {
      auto close = line.find(']');
      // Only blanks may follow the bracket, so a comment after a header makes the header bad.
      if (close == std::string_view::npos || !trim(line.substr(close + 1)).empty()) {
        complaints.push_back("device.ini line " + std::to_string(lineNo) + ": bad section header " +
                             std::string(line) + "; its keys are ignored");
        // Matches no known section, so the keys that follow are dropped without a complaint for
        // each.
        section.assign(1, '?');  // GCC 12 at -O3 warns falsely on = "?"
        return;
      }
      section = lower(trim(line.substr(1, close - 1)));
      if (section != "screen" && section != "platform" && section != "identity" && section != "network" &&
          section != "hosts")
        complaints.push_back("device.ini: unknown section [" + section + "], ignored");
      return;
    }
    auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      complaints.push_back("device.ini line " + std::to_string(lineNo) + ": " + std::string(line) +
                           " has no '='; ignored");
      return;
    }
    // Keys before the first header are dropped here too, silently, as the section is still empty.
    if (section == "screen" || section == "platform" || section == "identity" || section == "network" ||
        section == "hosts")
      reader.line(section, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  });
  reader.finish();
  return p;
}

bool boot(bool highResolutionAware, const std::string& folderArg) {
  State& s = state();
  // Cleared first, so that deviceFolder() consults the environment again instead of returning the
  // folder of an earlier boot.
  s.folder.clear();
  std::string folder = folderArg.empty() ? deviceFolder() : folderArg;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  s.highResolutionAware = highResolutionAware;
  s.profile = Profile{};
  if (!fs::makeDirectories(folder)) {
    std::fprintf(stderr, "device: cannot create the device folder %s; using the default profile\n",
                 folder.c_str());
    // Leaves before the registry is attached and with the stored folder still empty.
    return false;
  }
  s.folder = folder;
  std::string ini = folder + "/device.ini";
  // A missing device.ini is no error and gives the defaults without a word.
  if (fs::exists(ini)) {
    auto text = fs::readFile(ini, kProfileLimit);
    std::vector<std::string> complaints;
    if (text) s.profile = parseProfile(*text, complaints);
    else complaints.push_back("device.ini: cannot be read (or larger than 1 MiB); using the defaults");
    for (auto& c : complaints) std::fprintf(stderr, "%s\n", c.c_str());
  }
  // Must come before planting, which looks for existing keys and has to find those of
  // registry.ini.
  registry::attach(folder + "/registry.ini");
  plantRegistry(s.profile);
  return true;
}

// Refers to the live state: a later boot() or setProfile() changes what the caller sees through
// it.
const Profile& profile() { return state().profile; }

// Leaves the folder and the registry alone, so keys planted by an earlier boot stay as they were.
void setProfile(const Profile& profile, bool highResolutionAware) {
  state().profile = profile;
  state().highResolutionAware = highResolutionAware;
}

int screenWidth() { return scaled(state().profile.screenWidth); }
int screenHeight() { return scaled(state().profile.screenHeight); }
int logicalDpi() {
  const State& s = state();
  return s.highResolutionAware ? s.profile.dpi : s.profile.legacyDpi;
}

Lookup lookupName(std::string_view nameIn, std::uint32_t& address) {
  std::string name = lower(nameIn);
  while (!name.empty() && name.back() == '.') name.pop_back();
  // A dotted address is handed back as it is, even if [hosts] names it; redirect() deals with it
  // on connecting.
  if (parseAddress(name, address)) return Lookup::Found;
  for (auto& h : state().profile.hosts) {
    if (!h.isLiteral && h.name == name) {
      address = h.address;
      return Lookup::Found;
    }
  }
  // Such names never reach the system resolver. The length test asks for something before the
  // suffix, so "a.test" matches but a bare ".test" does not.
  if (name == "test" || (name.size() > 5 && name.compare(name.size() - 5, 5, ".test") == 0))
    return Lookup::Unknown;
  return Lookup::UseSystem;
}

Endpoint redirect(Endpoint to) {
  for (auto& h : state().profile.hosts)
    if (h.address == to.address && h.port == to.port) return h.target;
  return to;
}

std::string formatAddress(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) +
         "." + std::to_string(a & 255);
}

bool parseAddress(std::string_view s, std::uint32_t& address) {
  std::uint32_t result = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
    }
    std::size_t digits = 0;
    unsigned v = 0;
    // Reads up to four digits so that a part like "1234" is seen as too long and refused below,
    // while v stays small.
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && digits < 4) {
      v = v * 10 + static_cast<unsigned>(s[digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || v > 255) return false;
    s.remove_prefix(digits);
    result = (result << 8) | v;
  }
  if (!s.empty()) return false;
  // Set only once the whole text has passed; on failure the caller's value is untouched.
  address = result;
  return true;
}

}  // namespace platform::device
