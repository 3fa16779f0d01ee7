#include "system/operator/operator_host.h"

#include "system/services/system_bindings.h"

IOperatorHost* OperatorHost() {
  IOperatorHost* host = SystemBindings::Current().operatorHost;
  return host->Running() ? host : nullptr;
}
