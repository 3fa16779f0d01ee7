#include "system/operator/operator_host.h"

#include "system/operator/resident_operator_host.h"
#include "system/services/system_bindings.h"

IOperatorHost* OperatorHost() {
  IOperatorHost* bound = SystemBindings::Current().operatorHost;
  return bound ? bound : ResidentOperatorHost();
}
