#pragma once
// Operations of the host application a process asks for by number.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

namespace ZenmarAppl {

// Runs the host application's operation `operation` and hands back the
// object it makes (empty without an application or for an operation the
// host does not have). Operation 1 is the host's copy-properties pick: the
// objects the user then picks reach the running process's CreateTakeObject.
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IAPIObject> RunApplicationOperation(
    const zmapi::SmartPtr<zmapi::IApplication>& app, int operation);

}  // namespace ZenmarAppl
