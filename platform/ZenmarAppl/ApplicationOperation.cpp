/*
 * Forwards a numbered operation to the current process host; without an application or a host the
 * result is empty.
 */
#include "ApplicationOperation.h"

#include "ProcessHost.h"

zmapi::SmartPtr<zmapi::IAPIObject> ZenmarAppl::RunApplicationOperation(
    const zmapi::SmartPtr<zmapi::IApplication>& app, int operation) {
  zmapi::host::ProcessHost* host = zmapi::host::processHost();
  if (!app || !host) return {};
  return host->applicationOperation(operation);
}
