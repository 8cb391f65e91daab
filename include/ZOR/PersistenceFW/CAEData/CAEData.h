// Every interface of the persistence framework.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IBlobInterface.h>
#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IInstanceInterface.h>
#include <ZOR/PersistenceFW/CAEData/IModelInterface.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/PlainInterfaces.h>
#include <ZOR/PersistenceFW/CAEData/ResultCodes.h>
