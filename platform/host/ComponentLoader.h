// Loading a component's shared library as the framework does: by its path, finding its
// three entry points by their plain names, and unloading it again once everything it made
// has been let go.
#pragma once

#include <ZOR/ZORComponentEntry.h>

#include <string>

namespace ZOR::Host {

class LoadedComponent {
  public:
    // Loads the library (resolving every symbol now, keeping its own symbols to itself) and
    // finds the entry points; a library that cannot be loaded or lacks one of them raises
    // the framework's user exception with the loader's text, and nothing stays loaded.
    explicit LoadedComponent(const std::string& path);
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
    // loaded and close answers false; it may be asked again once they are let go.
    bool close();
    // Whether a library of this path is loaded in the process now.
    static bool isLoaded(const std::string& path);

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    void* m_handle = nullptr;
    ZORCompInitFunction m_init = nullptr;
    ZORCompInfoFunction m_info = nullptr;
    ZORGetServiceVersionTableFunction m_versionTable = nullptr;
};

}  // namespace ZOR::Host
