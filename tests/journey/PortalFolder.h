// A reference-server data folder of the journey's own whose "portal"
// folder holds the files the journey gives (portal.ini, a start page, a
// logo ...), so that the page update serves them. Removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "journey/SentenceFolder.h"

namespace journey {

class PortalFolder {
public:
  PortalFolder() {
    char name[] = "/tmp/lexora-portal-XXXXXX";
    if (mkdtemp(name)) path_ = name;
    std::filesystem::create_directories(portal());
  }
  ~PortalFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  PortalFolder(const PortalFolder&) = delete;
  PortalFolder& operator=(const PortalFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  // The folder the portal serves its files from, ending with "/".
  std::string portal() const { return path_ + "/portal/"; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(portal() + name, std::ios::binary) << bytes;
  }

  lexora::test::ReferenceServerOptions serverOptions() const { return serverDataWith(path_); }

private:
  std::string path_;
};

}  // namespace journey
