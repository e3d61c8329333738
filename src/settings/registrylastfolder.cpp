// LastFolderStore on Windows: the value "LastFolder" (REG_SZ) in the
// section "Files" of the program's registry key, beside the profile.
#include "lastfolderstore.h"
#include "registrykey.h"

namespace corvane {
namespace {

const QString kSection = QStringLiteral("Files");
const QString kValue = QStringLiteral("LastFolder");

}  // namespace

LastFolderStore::LastFolderStore(QString path) : m_path(std::move(path)) {}

QString LastFolderStore::Load() const {
  const RegistrySection section(m_path, kSection);
  return section.ReadText(kValue).value_or(QString());
}

bool LastFolderStore::Save(const QString& folder) const {
  RegistrySection section(m_path, kSection);
  return section.WriteText(kValue, folder);
}

}  // namespace corvane
