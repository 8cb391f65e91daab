// What every process type built on OBXProcess shares: its three attributes, each with its
// set, get, isSet and unset, and the change entries it stamps.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>
#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>

#define KAM_PROCESS OBXProcess
#define KAM_PROCESS_BASE IKAMDynamicObjectInterface
#include <ZOR/KAM/ProcessInterface.inc>
