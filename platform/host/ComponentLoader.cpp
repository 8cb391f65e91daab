#include "ComponentLoader.h"

#include <dlfcn.h>

#include <iostream>
#include <thread>

#include "kamcore/Raise.h"
#include "kernel/KernelHost.h"

namespace ZOR::Host {
namespace {

// dlerror clears the message it answers, so it is read exactly once; with none pending, `what`
// stands alone.
std::string loaderError(const std::string& what) {
    const char* text = dlerror();
    return what + (text ? std::string(": ") + text : std::string());
}

template <class F>
F entryPoint(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

LoadedComponent::LoadedComponent(const std::string& path, std::chrono::milliseconds unloadGrace)
    : m_path(path), m_unloadGrace(unloadGrace) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) raise(loaderError("cannot load " + path));
    m_init = entryPoint<ZORCompInitFunction>(m_handle, "ZOR_Comp_Init");
    m_info = entryPoint<ZORCompInfoFunction>(m_handle, "ZOR_Comp_Info");
    m_versionTable =
        entryPoint<ZORGetServiceVersionTableFunction>(m_handle, "ZOR_Get_ServiceVersionTable");
    if (!m_init || !m_info || !m_versionTable) {
        const std::string text = loaderError(path + " lacks an entry point");
        dlclose(m_handle);
        raise(text);
    }
}

LoadedComponent::~LoadedComponent() {
    // close also answers false when another holder keeps the library; only a handle still kept
    // here is reported.
    if (!close() && m_handle)
        std::cerr << "ZOR.Host: " << m_path << " stays loaded: objects it made are still held"
                  << std::endl;
}

int LoadedComponent::init(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher) const {
    return m_init(publisher);
}

std::string LoadedComponent::info(const std::string& key) const {
    return m_info(key);
}

void LoadedComponent::serviceVersionTable(ZORSequence<std::string>& table) const {
    m_versionTable(table);
}

bool LoadedComponent::close() {
    if (m_handle) {
        // Unmapping the library would pull its code from under what it made and is still
        // held: it stays until the last of that is let go.
        const auto code = reinterpret_cast<const void*>(m_init);
        if (Kernel::factoryLivesIn(code)) return false;
        if (m_unloadGrace.count() > 0) {
            std::this_thread::sleep_for(m_unloadGrace);
            if (Kernel::factoryLivesIn(code)) return false;
        }
        dlclose(m_handle);
        m_handle = nullptr;
        m_init = nullptr;
        m_info = nullptr;
        m_versionTable = nullptr;
    }
    return !isLoaded(m_path);
}

bool LoadedComponent::isLoaded(const std::string& path) {
    // RTLD_NOLOAD maps nothing new, but a hit counts one more reference, which dlclose returns.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

}  // namespace ZOR::Host
