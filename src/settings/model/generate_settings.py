#!/usr/bin/env python3
"""Generates the settings classes from settingsmodel.json.

Every settings class follows one pattern (members with defaults, Qt properties with
notify signals, change-checking setters, enum text twins, child objects, list
operations, reset and clone). The table holds what differs; this script writes the rest.

Usage: generate_settings.py <settingsmodel.json> <output directory>
"""

import json
import os
import sys

PLAIN_CPP_TYPES = {
    "int": "int",
    "uint": "uint",
    "bool": "bool",
    "double": "double",
    "QString": "QString",
    "GFileName": "GFileName",
    "QSize": "QSize",
}

LIST_TYPES = {
    "autosdlist": ("AutoSDSettingsList", "AutoSDSettings*"),
    "filelist": ("GFileNameList", "GFileName"),
    "stringlist": ("QStringList", "QString"),
}


def cap(name):
    return name[0].upper() + name[1:]


def cpp_literal(member):
    kind = member["type"]
    value = member.get("default", "")
    if kind == "QString":
        return 'QStringLiteral("%s")' % value if value else "QString()"
    if kind == "GFileName":
        return "GFileName()"
    if kind == "QSize":
        return "QSize(%s)" % value
    if kind == "uint":
        return "%su" % value
    if kind == "enum":
        scope = member["enum"].rsplit("::", 1)[0] if "::" in member["enum"] else ""
        return "%s%s" % (scope + "::" if scope else "", value)
    return value


def enum_entries(enum):
    for value in enum["values"]:
        if isinstance(value, str):
            yield value, value, value, value
        else:
            key = value["key"]
            text = value.get("text")
            display = value.get("display", text if text is not None else key)
            second = value.get("second", text if text is not None else key)
            description = value.get("description", text if text is not None else key)
            yield key, display, second, description


def c_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def qualified(enum):
    return "%s::%s" % (enum["scope"], enum["name"]) if enum["scope"] else enum["name"]


def enum_table_declaration(enum):
    return (
        "template<>\n"
        "struct GEnumTable<%s>\n"
        "{\n"
        "    static const std::vector<GEnumEntry>& entries();\n"
        "    static const char* errorFormat();\n"
        "    static const char* typeName() { return %s; }\n"
        "};\n" % (qualified(enum), c_string(qualified(enum)))
    )


def enum_table_definition(enum):
    rows = ",\n".join(
        "        {%s, %s, %s, %s}" % tuple(c_string(t) for t in entry)
        for entry in enum_entries(enum)
    )
    name = qualified(enum)
    return (
        "const std::vector<GEnumEntry>& GEnumTable<%s>::entries()\n"
        "{\n"
        "    static const std::vector<GEnumEntry> table = {\n%s\n    };\n"
        "    return table;\n"
        "}\n\n"
        "const char* GEnumTable<%s>::errorFormat()\n"
        "{\n"
        "    return \"%%1 is not element of enum %s. Possible values are %%2\";\n"
        "}\n" % (name, rows, name, enum["name"])
    )


class Member:
    def __init__(self, data, enums_by_qualified):
        self.name = data["name"]
        self.kind = data["type"]
        self.data = data
        self.saved = data.get("saved", True)
        self.cap = cap(self.name)
        if self.kind == "enum":
            self.enum = enums_by_qualified[data["enum"]]
            self.cpp_type = data["enum"]
        elif self.kind == "child":
            self.child_class = data["class"]
            self.cpp_type = data["class"] + "*"
        elif self.kind in LIST_TYPES:
            self.cpp_type, self.item_type = LIST_TYPES[self.kind]
        else:
            self.cpp_type = PLAIN_CPP_TYPES[self.kind]

    @property
    def param(self):
        if self.kind in ("QString", "GFileName", "QSize") or self.kind in LIST_TYPES:
            return "const %s&" % self.cpp_type
        return self.cpp_type

    @property
    def item_param(self):
        return "const %s&" % self.item_type if self.kind != "autosdlist" else self.item_type

    @property
    def storage(self):
        if self.kind == "child":
            return "QPointer<%s>" % self.child_class
        if self.kind == "autosdlist":
            return "QList<QPointer<AutoSDSettings>>"
        return self.cpp_type


class SettingsClass:
    def __init__(self, data, enums_by_qualified, enums_by_name):
        self.name = data["name"]
        self.members = [Member(m, enums_by_qualified) for m in data["members"]]
        self.enums = [enums_by_name[(self.name, e)] for e in data.get("enums", [])]
        # Declared in registration order: the meta-object lists enums as they are declared.
        self.own_enums = self.enums + [e for e in enums_by_name.values()
                                       if e["scope"] == self.name and e not in self.enums]
        self.legacy_keys = data.get("legacyKeys", [])

    @property
    def has_autosd(self):
        return any(m.kind == "autosdlist" for m in self.members)

    def includes(self):
        headers = set()
        for m in self.members:
            if m.kind == "child":
                headers.add('"%s.h"' % m.child_class)
            elif m.kind == "enum" and not m.enum["scope"]:
                headers.add('"%s.h"' % m.enum["name"])
            elif m.kind == "autosdlist":
                headers.add('"AutoSDSettings.h"')
        return sorted(headers)

    # ----- header -------------------------------------------------------------------
    def header(self):
        out = []
        w = out.append
        w("// Generated from settingsmodel.json by generate_settings.py. Do not edit.")
        w("#pragma once\n")
        w('#include "settings/model/GEnumInfo.h"')
        w('#include "settings/serializable/GFileName.h"')
        w('#include "settings/serializable/GSerializable.h"')
        for h in self.includes():
            w("#include %s" % h)
        w("\n#include <QList>\n#include <QPointer>\n#include <QSize>\n#include <QString>\n#include <QStringList>\n#include <vector>\n")
        if self.has_autosd:
            w("using AutoSDSettingsList = QList<AutoSDSettings*>;\n")
        w("class %s : public GSerializable\n{\n    Q_OBJECT" % self.name)
        for m in self.members:
            if m.kind == "enum":
                w("    Q_PROPERTY(QString %sName READ %sName WRITE set%sName NOTIFY on%sNameChanged)"
                  % (m.name, m.name, m.cap, m.cap))
            w("    Q_PROPERTY(%s %s READ %s WRITE set%s NOTIFY on%sChanged)"
              % (m.cpp_type, m.name, m.name, m.cap, m.cap))
        w("\npublic:")
        for e in self.own_enums:
            keys = [entry[0] for entry in enum_entries(e)]
            w("    enum %s\n    {\n%s\n    };" % (e["name"], ",\n".join("        " + k for k in keys)))
        for e in self.enums:
            w("    Q_ENUM(%s)" % e["name"])
        w("")
        w("    // Property names, for binding by name.")
        for m in self.members:
            if m.kind == "enum":
                w('    static constexpr const char* %sNameProperty = "%sName";' % (m.name, m.name))
            w('    static constexpr const char* %sProperty = "%s";' % (m.name, m.name))
        w("")
        w("    explicit %s(QObject* parent = nullptr);" % self.name)
        w("    ~%s() override;\n" % self.name)
        w("    void save(GSerializableWriter& writer) const override;")
        w("    void load(GSerializableNode& node) override;")
        w("    void reset() override;")
        w("    GSerializable* clone() const override;\n")
        for m in self.members:
            w(self.accessor_declarations(m))
        w("\nsignals:")
        for m in self.members:
            w("    void on%sChanged(%s %s);" % (m.cap, m.cpp_type, m.name))
            if m.kind == "enum":
                w("    void on%sNameChanged(QString %sName);" % (m.cap, m.name))
        if self.has_autosd:
            w("\nprotected slots:\n    void emitAutoSDSettingsChanged();")
            w("\nprivate:\n    void adoptAutoSDSettings(AutoSDSettings* item);")
            w("    void releaseAutoSDSettings(AutoSDSettings* item);")
            w("    void connectAutoSDSettings();")
        w("\nprivate:\n    bool owns(const QObject* object) const;")
        w("    void loadValue(const QString& key, const GSerializableNode& value);\n")
        for m in self.members:
            w("    %s m_%s;" % (m.storage, m.name))
        w("};")
        for e in self.own_enums:
            w("")
            w(enum_table_declaration(e).rstrip())
        return "\n".join(out) + "\n"

    def accessor_declarations(self, m):
        n, c, t, p = m.name, m.cap, m.cpp_type, m.param
        if m.kind == "enum":
            return ("    virtual %s %s() const;\n"
                    "    virtual void set%s(const QString& key);\n"
                    "    virtual void set%s(%s %s);\n"
                    "    virtual QString %sName() const;\n"
                    "    virtual void set%sName(const QString& key);" % (t, n, c, c, t, n, n, c))
        if m.kind == "child":
            return ("    virtual %s %s();\n"
                    "    virtual const %s %s() const;\n"
                    "    virtual void set%s(%s %s);" % (t, n, t, n, c, t, n))
        if m.kind in LIST_TYPES:
            return ("    virtual %s %s();\n"
                    "    virtual %s %s() const;\n"
                    "    virtual void set%s(%s %s);\n"
                    "    virtual void append%s(%s item);\n"
                    "    virtual %s take%sAt(int index);\n"
                    "    virtual void clear%s();\n"
                    "    virtual void insert%s(int index, %s item);"
                    % (t, n, t, n, c, p, n, c, m.item_param, m.item_type, c, c, c, m.item_param))
        return ("    virtual %s %s() const;\n"
                "    virtual void set%s(%s %s);" % (t, n, c, p, n))

    # ----- source -------------------------------------------------------------------
    def source(self):
        out = []
        w = out.append
        w("// Generated from settingsmodel.json by generate_settings.py. Do not edit.")
        w('#include "%s.h"\n' % self.name)
        w('#include "settings/serializable/GSerializableFactory.h"')
        w('#include "settings/serializable/GSerializableNode.h"')
        w('#include "settings/serializable/GSerializableWriter.h"\n')
        for e in self.own_enums:
            w(enum_table_definition(e))
        w(self.constructor())
        w(self.destructor())
        w("bool %s::owns(const QObject* object) const\n{\n"
          "    return object && (object->parent() == this || object->parent() == nullptr);\n}\n" % self.name)
        for m in self.members:
            w(self.accessor_definitions(m))
        if self.has_autosd:
            w(self.autosd_helpers())
        w(self.save())
        w(self.load())
        w(self.reset())
        w(self.clone())
        return "\n".join(out)

    def constructor(self):
        inits = []
        body = []
        for m in self.members:
            if m.kind == "child":
                body.append("    m_%s = new %s(this);" % (m.name, m.child_class))
            elif m.kind in LIST_TYPES:
                continue
            else:
                inits.append("    , m_%s(%s)" % (m.name, cpp_literal(m.data)))
        body.append("    setModified(false);")
        return ("%s::%s(QObject* parent)\n    : GSerializable(parent)\n%s\n{\n%s\n}\n"
                % (self.name, self.name, "\n".join(inits), "\n".join(body))).replace("\n\n{", "\n{")

    def destructor(self):
        body = []
        if self.has_autosd:
            body.append("    const auto items = m_autoSDSettings;\n"
                        "    for (const QPointer<AutoSDSettings>& item : items) {\n"
                        "        if (owns(item))\n"
                        "            delete item.data();\n"
                        "    }")
        for m in self.members:
            if m.kind == "child":
                body.append("    if (owns(m_%s))\n        delete m_%s.data();" % (m.name, m.name))
        return "%s::~%s()\n{\n%s\n}\n" % (self.name, self.name, "\n".join(body))

    def change_tail(self, m, value):
        lines = ["    setModified(true);", "    emit on%sChanged(%s);" % (m.cap, value)]
        if m.kind == "enum":
            lines.append("    emit on%sNameChanged(GEnumInfo<%s>::keyFromValue(%s));" % (m.cap, m.cpp_type, value))
        return "\n".join(lines)

    def accessor_definitions(self, m):
        cls, n, c, t, p = self.name, m.name, m.cap, m.cpp_type, m.param
        if m.kind == "enum":
            return (
                "%(t)s %(cls)s::%(n)s() const\n{\n    return m_%(n)s;\n}\n\n"
                "void %(cls)s::set%(c)s(const QString& key)\n{\n    set%(c)s(GEnumInfo<%(t)s>::valueFromKey(key));\n}\n\n"
                "void %(cls)s::set%(c)s(%(t)s %(n)s)\n{\n    if (m_%(n)s == %(n)s)\n        return;\n    m_%(n)s = %(n)s;\n%(tail)s\n}\n\n"
                "QString %(cls)s::%(n)sName() const\n{\n    return GEnumInfo<%(t)s>::keyFromValue(m_%(n)s);\n}\n\n"
                "void %(cls)s::set%(c)sName(const QString& key)\n{\n    set%(c)s(key);\n}\n"
                % dict(t=t, cls=cls, n=n, c=c, tail=self.change_tail(m, n)))
        if m.kind == "child":
            return (
                "%(t)s %(cls)s::%(n)s()\n{\n    return m_%(n)s.data();\n}\n\n"
                "const %(t)s %(cls)s::%(n)s() const\n{\n    return m_%(n)s.data();\n}\n\n"
                "void %(cls)s::set%(c)s(%(t)s %(n)s)\n{\n    if (m_%(n)s.data() == %(n)s)\n        return;\n"
                "    m_%(n)s = %(n)s;\n%(tail)s\n}\n"
                % dict(t=t, cls=cls, n=n, c=c, tail=self.change_tail(m, n)))
        if m.kind == "autosdlist":
            return self.autosd_accessors(m)
        if m.kind in LIST_TYPES:
            return (
                "%(t)s %(cls)s::%(n)s()\n{\n    return m_%(n)s;\n}\n\n"
                "%(t)s %(cls)s::%(n)s() const\n{\n    return m_%(n)s;\n}\n\n"
                "void %(cls)s::set%(c)s(%(p)s %(n)s)\n{\n    if (m_%(n)s == %(n)s)\n        return;\n"
                "    m_%(n)s = %(n)s;\n%(tail)s\n}\n\n"
                "void %(cls)s::append%(c)s(%(ip)s item)\n{\n    m_%(n)s.append(item);\n%(tailc)s\n}\n\n"
                "%(it)s %(cls)s::take%(c)sAt(int index)\n{\n    if (index < 0 || index >= m_%(n)s.size())\n        return %(it)s();\n"
                "    const %(it)s item = m_%(n)s.takeAt(index);\n%(tailc)s\n    return item;\n}\n\n"
                "void %(cls)s::clear%(c)s()\n{\n    m_%(n)s.clear();\n%(tailc)s\n}\n\n"
                "void %(cls)s::insert%(c)s(int index, %(ip)s item)\n{\n"
                "    m_%(n)s.insert(qBound(0, index, m_%(n)s.size()), item);\n%(tailc)s\n}\n"
                % dict(t=t, cls=cls, n=n, c=c, p=p, ip=m.item_param, it=m.item_type,
                       tail=self.change_tail(m, n), tailc=self.change_tail(m, "m_%s" % n)))
        return (
            "%(t)s %(cls)s::%(n)s() const\n{\n    return m_%(n)s;\n}\n\n"
            "void %(cls)s::set%(c)s(%(p)s %(n)s)\n{\n    if (m_%(n)s == %(n)s)\n        return;\n"
            "    m_%(n)s = %(n)s;\n%(tail)s\n}\n"
            % dict(t=t, cls=cls, n=n, c=c, p=p, tail=self.change_tail(m, n)))

    def autosd_accessors(self, m):
        cls = self.name
        tail = self.change_tail(m, "autoSDSettings()")
        return (
            "AutoSDSettingsList %(cls)s::autoSDSettings()\n{\n"
            "    return static_cast<const %(cls)s*>(this)->autoSDSettings();\n}\n\n"
            "AutoSDSettingsList %(cls)s::autoSDSettings() const\n{\n"
            "    AutoSDSettingsList items;\n    items.reserve(m_autoSDSettings.size());\n"
            "    for (const QPointer<AutoSDSettings>& item : m_autoSDSettings) {\n"
            "        if (item)\n            items.append(item.data());\n    }\n    return items;\n}\n\n"
            "void %(cls)s::setAutoSDSettings(const AutoSDSettingsList& autoSDSettings)\n{\n"
            "    const AutoSDSettingsList previous = this->autoSDSettings();\n"
            "    if (previous == autoSDSettings)\n        return;\n"
            "    // Entries that leave the list stay children but no longer report to the list.\n"
            "    for (AutoSDSettings* item : previous) {\n"
            "        if (!autoSDSettings.contains(item))\n            releaseAutoSDSettings(item);\n    }\n"
            "    m_autoSDSettings.clear();\n"
            "    for (AutoSDSettings* item : autoSDSettings)\n        adoptAutoSDSettings(item);\n"
            "    connectAutoSDSettings();\n"
            "    setModified(true);\n    emit onAutoSDSettingsChanged(autoSDSettings);\n}\n\n"
            "void %(cls)s::appendAutoSDSettings(AutoSDSettings* item)\n{\n"
            "    adoptAutoSDSettings(item);\n    connectAutoSDSettings();\n%(tail)s\n}\n\n"
            "AutoSDSettings* %(cls)s::takeAutoSDSettingsAt(int index)\n{\n"
            "    const AutoSDSettingsList items = autoSDSettings();\n"
            "    if (index < 0 || index >= items.size())\n        return nullptr;\n"
            "    AutoSDSettings* item = items.at(index);\n"
            "    m_autoSDSettings.removeAll(QPointer<AutoSDSettings>(item));\n"
            "    releaseAutoSDSettings(item);\n    item->setParent(nullptr);\n"
            "%(tail)s\n    return item;\n}\n\n"
            "void %(cls)s::clearAutoSDSettings()\n{\n"
            "    const AutoSDSettingsList items = autoSDSettings();\n"
            "    m_autoSDSettings.clear();\n"
            "    for (AutoSDSettings* item : items) {\n"
            "        if (owns(item))\n            delete item;\n"
            "        else\n            releaseAutoSDSettings(item);\n    }\n"
            "%(tail)s\n}\n\n"
            "void %(cls)s::insertAutoSDSettings(int index, AutoSDSettings* item)\n{\n"
            "    if (!item)\n        return;\n"
            "    AutoSDSettingsList items = autoSDSettings();\n"
            "    items.insert(qBound(0, index, items.size()), item);\n"
            "    m_autoSDSettings.clear();\n"
            "    for (AutoSDSettings* entry : items)\n        adoptAutoSDSettings(entry);\n"
            "    connectAutoSDSettings();\n%(tail)s\n}\n"
            % dict(cls=cls, tail=tail))

    def autosd_helpers(self):
        cls = self.name
        return (
            "void %(cls)s::emitAutoSDSettingsChanged()\n{\n    emit onAutoSDSettingsChanged(autoSDSettings());\n}\n\n"
            "void %(cls)s::adoptAutoSDSettings(AutoSDSettings* item)\n{\n"
            "    if (!item)\n        return;\n"
            "    if (item->parent() != this)\n        item->setParent(this);\n"
            "    m_autoSDSettings.append(item);\n}\n\n"
            "void %(cls)s::releaseAutoSDSettings(AutoSDSettings* item)\n{\n"
            "    disconnect(item, &GSerializable::propertyChanged, this, &%(cls)s::emitAutoSDSettingsChanged);\n}\n\n"
            "// Every entry reports its changes to the list exactly once.\n"
            "void %(cls)s::connectAutoSDSettings()\n{\n"
            "    for (const QPointer<AutoSDSettings>& item : qAsConst(m_autoSDSettings)) {\n"
            "        if (!item)\n            continue;\n"
            "        releaseAutoSDSettings(item);\n"
            "        connect(item, &GSerializable::propertyChanged, this, &%(cls)s::emitAutoSDSettingsChanged);\n"
            "    }\n}\n" % dict(cls=cls))

    def save(self):
        lines = ["    writer.beginStruct(QString::fromLatin1(metaObject()->className()));"]
        for m in self.members:
            if not m.saved:
                continue
            key = '    writer.writeKey(QStringLiteral("%s"));' % m.name
            if m.kind == "child":
                lines.append("    if (m_%s) {\n    %s\n        writer << static_cast<const GSerializable*>(m_%s.data());\n    }"
                             % (m.name, key, m.name))
            elif m.kind == "enum":
                lines.append(key)
                lines.append("    writer.writeEnum(m_%s);" % m.name)
            elif m.kind == "autosdlist":
                lines.append(key)
                lines.append("    writer << autoSDSettings();")
            else:
                lines.append(key)
                lines.append("    writer << m_%s;" % m.name)
        lines.append("    writer.endStruct();")
        return "void %s::save(GSerializableWriter& writer) const\n{\n%s\n}\n" % (self.name, "\n".join(lines))

    def load(self):
        branches = []
        for m in self.members:
            cond = 'key == QLatin1String("%s")' % m.name
            if m.kind == "child":
                body = ("        auto* child = value.readStruct<%s>();\n"
                        "        m_%s = child;\n        child->setParent(this);" % (m.child_class, m.name))
            elif m.kind == "enum":
                body = "        value.readEnum(m_%s);" % m.name
            elif m.kind == "autosdlist":
                body = ("        const AutoSDSettingsList items = value.readStructArray<AutoSDSettings>();\n"
                        "        for (AutoSDSettings* previous : autoSDSettings())\n"
                        "            releaseAutoSDSettings(previous);\n"
                        "        m_autoSDSettings.clear();\n"
                        "        for (AutoSDSettings* item : items)\n            adoptAutoSDSettings(item);\n"
                        "        connectAutoSDSettings();")
            else:
                body = "        value.read(m_%s);" % m.name
            branches.append((cond, body))
        for legacy in self.legacy_keys:
            branches.append(('key == QLatin1String("%s")' % legacy["key"], "        value.read(m_%s);" % legacy["member"]))
        chain = "\n".join(
            "%sif (%s) {\n%s\n    }" % ("    " if i == 0 else "    } else ", cond, body)
            for i, (cond, body) in enumerate(branches)).replace("\n    }\n    } else ", "\n    } else ")
        return (
            "void %s::load(GSerializableNode& node)\n{\n"
            "    GSerializableNode cursor = node;\n"
            "    while (!cursor.isNull()) {\n"
            "        cursor.expectKey(QStringLiteral(\"struct\"));\n"
            "        const QString key = cursor.text();\n"
            "        cursor = cursor.nextSibling();\n"
            "        loadValue(key, cursor);\n"
            "        cursor = cursor.nextSibling();\n"
            "    }\n}\n\n"
            "void %s::loadValue(const QString& key, const GSerializableNode& value)\n{\n%s\n}\n"
            % (self.name, self.name, chain))

    def reset(self):
        lines = []
        for m in self.members:
            if m.kind == "child":
                lines.append("    if (m_%s)\n        m_%s->reset();" % (m.name, m.name))
            elif m.kind in LIST_TYPES:
                lines.append("    set%s(%s());" % (m.cap, m.cpp_type))
            else:
                lines.append("    set%s(%s);" % (m.cap, cpp_literal(m.data)))
        return "void %s::reset()\n{\n%s\n}\n" % (self.name, "\n".join(lines))

    def clone(self):
        cls = self.name
        lines = [
            "    auto* copy = qobject_cast<%s*>(GSerializableFactory::instance().create(QString::fromLatin1(metaObject()->className())));" % cls,
            "    if (!copy)\n        copy = new %s();" % cls,
        ]
        for m in self.members:
            if m.kind == "child":
                lines.append("    copy->m_%s = m_%s ? static_cast<%s*>(m_%s->clone()) : nullptr;"
                             % (m.name, m.name, m.child_class, m.name))
            elif m.kind == "autosdlist":
                lines.append("    for (AutoSDSettings* item : autoSDSettings())\n"
                             "        copy->m_autoSDSettings.append(static_cast<AutoSDSettings*>(item->clone()));")
            else:
                lines.append("    copy->m_%s = m_%s;" % (m.name, m.name))
        lines.append("    copy->setModified(false);\n    return copy;")
        return "GSerializable* %s::clone() const\n{\n%s\n}\n" % (cls, "\n".join(lines))


def global_enum_header(enum):
    keys = [entry[0] for entry in enum_entries(enum)]
    return (
        "// Generated from settingsmodel.json by generate_settings.py. Do not edit.\n"
        "#pragma once\n\n#include \"settings/model/GEnumInfo.h\"\n\n#include <QMetaType>\n#include <vector>\n\n"
        "enum %s\n{\n%s\n};\n\nQ_DECLARE_METATYPE(%s)\n\n%s"
        % (enum["name"], ",\n".join("    " + k for k in keys), enum["name"], enum_table_declaration(enum))
    )


def global_enum_source(enum):
    return (
        "// Generated from settingsmodel.json by generate_settings.py. Do not edit.\n"
        "#include \"%s.h\"\n\n%s" % (enum["name"], enum_table_definition(enum))
    )


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    model_path, out_dir = sys.argv[1], sys.argv[2]
    with open(model_path, encoding="utf-8") as f:
        model = json.load(f)
    os.makedirs(out_dir, exist_ok=True)
    enums_by_qualified = {qualified(e): e for e in model["enums"]}
    enums_by_name = {(e["scope"], e["name"]): e for e in model["enums"]}
    for enum in model["enums"]:
        if not enum["scope"]:
            write_if_changed(os.path.join(out_dir, enum["name"] + ".h"), global_enum_header(enum))
            write_if_changed(os.path.join(out_dir, enum["name"] + ".cpp"), global_enum_source(enum))
    for data in model["classes"]:
        cls = SettingsClass(data, enums_by_qualified, enums_by_name)
        write_if_changed(os.path.join(out_dir, cls.name + ".h"), cls.header())
        write_if_changed(os.path.join(out_dir, cls.name + ".cpp"), cls.source())


if __name__ == "__main__":
    main()
