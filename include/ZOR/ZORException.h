// The framework's exceptions. None derives from std::exception.
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypeCode.h>
#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR {

class ZORException_19 {
  public:
    using Creator = ZORException_19* (*)();

    ZORException_19(const ZORException_19& other);
    ZORException_19& operator=(const ZORException_19&) = delete;

    // Virtual slots in this order: destructor, what, getTypeCode, throwit, log, clone, copyData.
    virtual ~ZORException_19();
    virtual std::string what() const;
    virtual ZORTypeCode_19_0 getTypeCode() const;
    [[noreturn]] virtual void throwit(const std::string& policy);
    virtual ZORResult_19_0 log(bool verbose, int level) const;
    virtual ZORException_19* clone() const;

    ZORInt32 getCode() const noexcept { return m_code; }
    const std::string& getMessage() const noexcept { return m_message; }
    bool isThrown() const noexcept { return m_thrown; }
    bool isHeapCreated() const noexcept { return m_heapCreated; }

    // Applies the framework's error policy named by the argument; the result says whether
    // the policy itself ran. Raising is the caller's business.
    ZORResult_19_0 applyErrorPolicy(const std::string& policy) const;

    // The registry of creators by type name. A pair may be registered many times and is
    // removed as often; a creator is found while at least one registration stands.
    static void registerCreator(std::string typeName, Creator creator);
    static void unregisterCreator(std::string typeName, Creator creator);
    // A new heap exception of the registered type, or null when none is registered.
    static ZORException_19* createByTypeName(const std::string& typeName);

  protected:
    ZORException_19(ZORInt32 code, std::string message, bool heapCreated);
    virtual void copyData(const ZORException_19& source);
    // Marks the object whose copy is about to be raised.
    void setThrow() noexcept { m_thrown = true; }

    // True only for objects built to live on the heap (the creators' objects), which
    // throwit frees. A copy never carries it.
    bool m_heapCreated = false;

  private:
    ZORInt32 m_code = 0;
    std::string m_message;
    bool m_thrown = false;
};

// Raised by the checked interface cast: a code and a text.
class ZORSystemException_19 : public ZORException_19 {
  public:
    ZORSystemException_19(ZORInt32 code, std::string message, bool heapCreated);
    ZORSystemException_19(const ZORSystemException_19& other) = default;
    ~ZORSystemException_19() override;
    ZORTypeCode_19_0 getTypeCode() const override;
    [[noreturn]] void throwit(const std::string& policy) override;
    ZORException_19* clone() const override;
};

// The exception of failed user operations; the base of the generated exception types.
class ZORUserException_19 : public ZORException_19 {
  public:
    explicit ZORUserException_19(bool heapCreated);
    ZORUserException_19(std::string message, bool heapCreated);
    ZORUserException_19(const ZORUserException_19& other) = default;
    ~ZORUserException_19() override;
    ZORTypeCode_19_0 getTypeCode() const override;
    [[noreturn]] void throwit(const std::string& policy) override;
    ZORUserException_19* clone() const override;

  protected:
    void copyData(const ZORException_19& source) override;
};

}  // namespace ZOR
