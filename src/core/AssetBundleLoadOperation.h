#pragma once

#include <string>

#include "platform/core/Waitable.h"

namespace kst {

// A load handed out by the bundle manager. A frame task waits on it like on any waitable (it
// resumes in the first frame in which IsDone() is true; the wait yields no value). The manager
// calls Update() once per frame while it answers true.
class AssetBundleLoadOperation : public Waitable {
 public:
  // Advances the load; true while it needs further updates.
  virtual bool Update() = 0;
  bool IsDone() const override = 0;
  // The bundle the load waits for.
  virtual const std::string& bundleName() const = 0;
  // Its caller no longer wants the load (AssetBundleManager::AbandonLoad): it is done and loads
  // nothing more.
  virtual void Abandon() { m_Abandoned = true; }

  bool m_Abandoned = false;
  std::string m_DownloadingError;  // the bundle's failure, once known

 protected:
  // Done: abandoned, the request for the asset or scene (once made) done, or the bundle failed
  // (then its failure goes to the error log).
  bool DoneWith(const Waitable* request) const;
};

}  // namespace kst
