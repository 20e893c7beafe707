#include "setup/HandsetChecks.h"

#include "platform/device.h"
#include "platform/registry.h"

namespace lexora {

namespace {

// The shell's version lives here; the key is created when it is missing, as
// the handset's own setup does.
constexpr std::u16string_view kVersionsKey = u"SYSTEM\\Versions";
constexpr std::u16string_view kAkuValue = u"Aku";
// At most 80 bytes of the value are read: 40 UTF-16 units.
constexpr std::size_t kAkuReadUnits = 40;

}  // namespace

bool isPocketPC() { return platform::device::profile().platformType == "PocketPC"; }

bool akuSaysNewShell(std::u16string_view aku) {
  if (!aku.empty() && aku.front() == u'.') aku.remove_prefix(1);
  return !aku.empty() && aku.front() >= u'5' && aku.front() <= u'9';
}

// The version test first: a shell older than 5.2 never gets asked for "Aku".
// A missing value, or one that is not text, counts as an old shell.
bool isNewShell() {
  const auto& profile = platform::device::profile();
  if (profile.osMajor != 5 || profile.osMinor < 2) return false;
  auto key = platform::registry::Key::create(platform::registry::Root::LocalMachine, kVersionsKey);
  if (!key) return false;
  auto value = key->query(kAkuValue);
  if (!value || value->type != platform::registry::Value::Type::String) return false;
  std::u16string_view aku = value->text;
  return akuSaysNewShell(aku.substr(0, kAkuReadUnits));
}

}  // namespace lexora
