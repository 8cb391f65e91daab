// Loading a component's shared library as the framework does: by its path, finding its
// three entry points by their plain names, and unloading it again once everything it made
// has been let go.
#pragma once

#include <ZOR/ZORComponentEntry.h>

#include <chrono>
#include <string>

namespace ZOR::Host {

// How long close waits, once nothing the library made is held any more, before it reads that
// again and unmaps the library. The kernel lets go only once an object's end has returned from
// the library's code, but a release that ends the object itself (one given no place to hand it
// back) runs in the library's own release of the object and may still be returning through it.
inline constexpr std::chrono::milliseconds kUnloadGrace{10};

class LoadedComponent {
  public:
    // Loads the library (resolving every symbol now, keeping its own symbols to itself) and
    // finds the entry points; a library that cannot be loaded or lacks one of them raises
    // the framework's user exception with the loader's text, and nothing stays loaded.
    // unloadGrace is what close waits before it unmaps.
    explicit LoadedComponent(const std::string& path,
                             std::chrono::milliseconds unloadGrace = kUnloadGrace);
    // Unloads the library if close has not; one whose objects are still held stays loaded,
    // and that is said on standard error.
    ~LoadedComponent();
    LoadedComponent(const LoadedComponent&) = delete;
    LoadedComponent& operator=(const LoadedComponent&) = delete;

    int init(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher) const;
    std::string info(const std::string& key) const;
    void serviceVersionTable(ZORSequence<std::string>& table) const;

    // Unloads the library; true when it is gone from the process afterwards (nothing else
    // holds it and nothing in it kept it loaded). While a factory of the library lives (its
    // registration, or a service object made by it that is still held) the library stays
    // loaded and close answers false; it may be asked again once they are let go. Once none
    // lives, close waits out the unload grace and asks again before it unmaps.
    bool close();
    // Whether a library of this path is loaded in the process now.
    static bool isLoaded(const std::string& path);

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    std::chrono::milliseconds m_unloadGrace;
    void* m_handle = nullptr;
    ZORCompInitFunction m_init = nullptr;
    ZORCompInfoFunction m_info = nullptr;
    ZORGetServiceVersionTableFunction m_versionTable = nullptr;
};

}  // namespace ZOR::Host
