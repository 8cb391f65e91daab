// A record's dynamic view: named, typed attributes, each with its type and value, and
// is-set flags by index beside them. Every record of the framework offers it.
//
// Values and flags are independent: writing a value leaves every flag as it was, reading a
// value does not look at them, and clearing a flag keeps the value.
//
// Typed reads. An attribute that was never written reads as its type's empty value (0,
// false, the empty text, a FloatValue of zeros, an array without elements, the empty
// reference) with code 0. An attribute written with another type fails with
// kTypeMismatch.
//
// Writes. A typed or generic write replaces the attribute's value and type. Internal
// attributes, named "m" and an upper-case letter ("mName", "mRevision"), hold the record's
// own state: they are listed and read like any other but refused by every write, except
// "mDescription", which is an ordinary attribute.
//
// References are held without keeping their targets alive; a target that has ended reads
// as the empty reference. They must be records of this framework and of the same model.
#pragma once

#include <ZOR/PersistenceFW/CAEData/AttributeTypes.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORDynamicArray.h>

namespace ZOR::PersistenceFW::CAEData {

using PersistentObjectArray = ZORDynamicArray<ZORSmartPointer<IPersistentObjectInterface>>;

struct IDynamicPersistentObjectInterface : IPersistentObjectInterface {
#define ZOR_PFW_DECLARE_SCALAR_ATTRIBUTE(Name, Type, In)                              \
    virtual ZORResult_19_0 set##Name##Attribute(const ZORUString& key, In value) = 0; \
    virtual ZORResult_19_0 get##Name##Attribute(const ZORUString& key, Type& value) = 0;
    ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_PFW_DECLARE_SCALAR_ATTRIBUTE)
#undef ZOR_PFW_DECLARE_SCALAR_ATTRIBUTE

    // Arrays keep both dimensions of what they are given; a read answers a new array that
    // the caller's handle owns.
#define ZOR_PFW_DECLARE_ARRAY_ATTRIBUTE(Name, Element)                                            \
    virtual ZORResult_19_0 set##Name##ArrayAttribute(const ZORUString& key,                       \
                                                     const ZORDynamicArray<Element>& values) = 0; \
    virtual ZORResult_19_0 get##Name##ArrayAttribute(const ZORUString& key,                       \
                                                     ZORDynamicArray<Element>& values) = 0;
    ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_DECLARE_ARRAY_ATTRIBUTE)
#undef ZOR_PFW_DECLARE_ARRAY_ATTRIBUTE

    virtual ZORResult_19_0 setObjectReferenceAttribute(
        const ZORUString& key, const ZORSmartPointer<IPersistentObjectInterface>& reference) = 0;
    virtual ZORResult_19_0 getObjectReferenceAttribute(
        const ZORUString& key, ZORSmartPointer<IPersistentObjectInterface>& reference) = 0;
    // Elements may be empty; they keep their places.
    virtual ZORResult_19_0 setObjectReferenceArrayAttribute(
        const ZORUString& key, const PersistentObjectArray& references) = 0;
    virtual ZORResult_19_0 getObjectReferenceArrayAttribute(const ZORUString& key,
                                                            PersistentObjectArray& references) = 0;

    // Any attribute as a typed value, with the type code of what it holds: the scalar
    // types, "ZOR.Util.Units.FloatValue", a persistent-object reference
    // (IPersistentObjectInterface's type code), arrays (kind 28, of the element type),
    // and sequences and other values as they were written. Writing an empty value stores
    // an empty value; reading a name that was never written fails with kNotFound.
    virtual ZORResult_19_0 setAttributeValue(const ZORUString& name, const ZORAny_19_0& value) = 0;
    virtual ZORResult_19_0 getAttributeValue(const ZORUString& name, ZORAny_19_0& value) = 0;
    // The names of every attribute the record answers (internal ones first, then the
    // written ones in the order they were first written) and, at the same places, the
    // names of their value types.
    virtual ZORResult_19_0 getAttributeNames(ZORSequence<ZORUString>& names,
                                             ZORSequence<ZORUString>& typeNames) = 0;

    // Is-set flags, any 16-bit index; all start clear.
    virtual ZORResult_19_0 setAttributeSetFlag(ZORUInt16 index) = 0;
    virtual ZORResult_19_0 clearAttributeSetFlag(ZORUInt16 index) = 0;
    virtual ZORResult_19_0 getAttributeSetFlag(ZORUInt16 index, bool& set) = 0;

    // Takes away every backlink note that this record has on each listed target (and the
    // links they stand for); repeats and empty elements are harmless.
    virtual ZORResult_19_0 cleanupBacklinks(const PersistentObjectSequence& targets) = 0;
    // The class name given at creation.
    virtual ZORResult_19_0 getClassName(ZORUString& className) = 0;
    // The container that holds this record; empty (code 0) for the model's root.
    virtual ZORResult_19_0 getContainer(ZORSmartPointer<IContainerInterface>& container) = 0;
    // The record that owns this one: an appendage's owner, else the record itself.
    virtual ZORResult_19_0 getOwnerObject(ZORSmartPointer<IPersistentObjectInterface>& owner) = 0;
    // The attached object (setKAMProxy); empty when none is attached or it has ended.
    virtual ZORResult_19_0 getKAMProxy(ZORIService& proxy) = 0;
    // Renames the record. Mode 0 is the only mode; others are refused.
    virtual ZORResult_19_0 setName(const ZORUString& name, ZORInt32 mode) = 0;
    virtual ZORResult_19_0 setTimeStamp(ZORUInt64 stamp) = 0;

  protected:
    ~IDynamicPersistentObjectInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
