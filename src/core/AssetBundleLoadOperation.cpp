/*
 * Decides when a bundle load is over: abandonment comes first, then the request, and only without
 * one the bundle's failure.
 */
#include "core/AssetBundleLoadOperation.h"

#include "platform/core/Log.h"

namespace kst {

bool AssetBundleLoadOperation::DoneWith(const Waitable* request) const {
  if (m_Abandoned) return true;
  if (request) return request->IsDone();
  if (!m_DownloadingError.empty()) {
    Log::Error(m_DownloadingError);
    return true;
  }
  return false;
}

}  // namespace kst
