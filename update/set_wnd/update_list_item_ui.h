#pragma once
// CUpdateInfoListItemUI: one entry of the settings window's update list,
// built from "XML\CustomControlXML\device_Update_list_item.xml": a tick
// option with the product's name, the offered and the installed version,
// and the entry's status as a language text.
#include <string>

#include "toolkit/controls/list.h"
#include "update/check/update_info.h"

namespace talmi {

class COptionUI;
class CLabelUI;

inline constexpr const char* kUpdateListItemClass = "UpdateInfoListItemUI";
inline constexpr const char* kUpdateListItemFactoryClass = "CUpdateInfoListItemUI";
inline constexpr const char* kUpdateListItemXml = "XML\\CustomControlXML\\device_Update_list_item.xml";
inline constexpr int kUpdateListItemHeight = 40;

// Sub-controls of an entry.
inline constexpr const char* kUpdateItemTick = "check_name_select";
inline constexpr const char* kUpdateItemNewVersion = "updateRev";
inline constexpr const char* kUpdateItemOldVersion = "OldRev";
inline constexpr const char* kUpdateItemStatusText = "update_status_text";
inline constexpr const char* kUpdateItemProgressBox = "update_status_ing";
inline constexpr const char* kUpdateItemProgressValue = "update_progress_value";
inline constexpr const char* kUpdateItemDone = "update_status_ok";

// The language text of an entry's status ("" for a status without one).
const char* UpdateStatusTextKey(int32_t status);

class CUpdateInfoListItemUI : public CListContainerElementUI {
 public:
  CUpdateInfoListItemUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
  bool IsBuilt() const { return m_built; }

  // Shows the result: name, installed and offered version (none while up
  // to date), status, progress 0.
  void SetInfo(const UpdateInfo& info);
  const UpdateInfo& Info() const { return m_info; }

  int32_t Status() const { return m_info.status; }
  void SetStatus(int32_t status);
  bool IsTicked() const;
  void SetTicked(bool ticked);
  bool IsTickEnabled() const;
  void EnableTick(bool enable);
  // Until the server's answer is in, the entry shows no status.
  void SetPending(bool pending);
  bool IsPending() const { return m_pending; }
  // "update_progress_value" as "%d%".
  void SetProgress(int percent);
  // Where the offered file would be kept (never used further).
  void SetLocalFile(std::string path) { m_localFile = std::move(path); }
  const std::string& LocalFile() const { return m_localFile; }

 private:
  COptionUI* Tick() const;
  CLabelUI* Label(const char* name) const;

  UpdateInfo m_info;
  std::string m_localFile;
  bool m_built = false;
  bool m_pending = false;
};

}  // namespace talmi
