/*
 * Joins a document, its work part and a configuration, and carries the configuration to and from
 * the document's user data storage. The constructor does a first read; readConfig and writeConfig
 * fetch the storage anew on each call and pass the overridable password. The name, version and
 * folder getters are neutral defaults for derived classes.
 */
#include "BaseAppMng.h"

namespace vzx22 {

BaseAppMng::BaseAppMng(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document, std::shared_ptr<IConfiguration> config)
    : m_document(std::move(document)), m_config(std::move(config)) {
  // Taken before the configuration check, so a manager without a configuration still has its part.
  if (m_document) m_part = m_document->GetWorkPart();
  if (!m_document || !m_config) return;
  zmapi::SmartPtr<zmapi::IUserDataStorage> storage = m_document->GetUserDataStorage();
  // A virtual getAppPassword() call here would not reach a derived override, since the derived
  // object is not constructed yet.
  if (storage) m_config->readConfig(storage, std::wstring());
}

BaseAppMng::~BaseAppMng() = default;

std::wstring BaseAppMng::getAppCfgObjName() const {
  return m_config ? m_config->getCfgName() : std::wstring();
}

// Leaves the caller's variables as they were, so set them beforehand.
void BaseAppMng::getFolderIds(std::wstring&, long&, long&, std::wstring&) {}

std::wstring BaseAppMng::getLibraryName() const {
  return {};
}

std::wstring BaseAppMng::getFolderName(int) const {
  return {};
}

std::wstring BaseAppMng::getLibraryFileName() const {
  return {};
}

std::wstring BaseAppMng::getAppPassword() const {
  return {};
}

int BaseAppMng::getCurrentVersion() const {
  return 0;
}

zmapi::SmartPtr<zmapi::IModelObject> BaseAppMng::getOrCreateFolder(const zmapi::SmartPtr<zmapi::IPart>& part,
                                                                  const std::wstring& guid, long commandId,
                                                                  long icon, const std::wstring& name,
                                                                  bool create) const {
  if (!part) return {};
  // A folder found by GUID comes back unchanged; command id, icon and name count only for a new
  // one.
  zmapi::SmartPtr<zmapi::IUserFolder> folder = part->FindUserFolder(guid);
  if (!folder && create)
    folder = part->CreateUserFolder(guid, static_cast<int>(commandId), static_cast<int>(icon), name);
  return zmapi::SmartPtr<zmapi::IModelObject>(folder);
}

bool BaseAppMng::readConfig() {
  if (!m_document || !m_config) return false;
  zmapi::SmartPtr<zmapi::IUserDataStorage> storage = m_document->GetUserDataStorage();
  if (!storage) return false;
  m_config->readConfig(storage, getAppPassword());
  return true;
}

bool BaseAppMng::writeConfig() const {
  if (!m_document || !m_config) return false;
  zmapi::SmartPtr<zmapi::IUserDataStorage> storage = m_document->GetUserDataStorage();
  if (!storage) return false;
  m_config->writeConfig(storage, getAppPassword());
  return true;
}

}  // namespace vzx22
