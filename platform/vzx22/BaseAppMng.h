#pragma once
// The per-document manager base of a library: the 3D document, its work part
// and the library's configuration, with the creation of the library's
// model-tree folders and the storage of its configuration.
#include "IConfiguration.h"
#include "Vzx22Export.h"

#include <memory>
#include <string>

namespace vzx22 {

class VZX22_EXPORT BaseAppMng {
public:
  // Reads the stored configuration of the document into `config` at once, so
  // that whatever the manager later writes back keeps the user's settings.
  // The stored record is read with an empty password; a manager that uses a
  // password reads again through readConfig().
  BaseAppMng(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document, std::shared_ptr<IConfiguration> config);
  BaseAppMng(const BaseAppMng&) = delete;
  BaseAppMng& operator=(const BaseAppMng&) = delete;

  virtual std::wstring getAppCfgObjName() const;
  virtual void getFolderIds(std::wstring& guid, long& commandId, long& icon, std::wstring& name);
  virtual std::wstring getLibraryName() const;
  virtual std::wstring getFolderName(int folderStringId) const;
  virtual std::wstring getLibraryFileName() const;
  virtual std::wstring getAppPassword() const;
  virtual int getCurrentVersion() const;
  virtual ~BaseAppMng();

  const zmapi::SmartPtr<zmapi::IZenmarDocument3D>& getDocument() const { return m_document; }
  const zmapi::SmartPtr<zmapi::IPart>& getPart() const { return m_part; }
  const std::shared_ptr<IConfiguration>& getConfiguration() const { return m_config; }

  // The part's user folder of that GUID, created with the command id, icon
  // and name when the part has none; empty when there is no part.
  zmapi::SmartPtr<zmapi::IModelObject> getOrCreateFolder(const zmapi::SmartPtr<zmapi::IPart>& part,
                                                         const std::wstring& guid, long commandId, long icon,
                                                         const std::wstring& name, bool create) const;

  // Reads or writes the configuration through the document's store, with the
  // manager's password; false when there is no document or configuration.
  bool readConfig();
  bool writeConfig() const;

private:
  zmapi::SmartPtr<zmapi::IZenmarDocument3D> m_document;
  zmapi::SmartPtr<zmapi::IPart> m_part;
  std::shared_ptr<IConfiguration> m_config;
};

}  // namespace vzx22
