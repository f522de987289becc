#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// One IVEC command document: the root `cmd` with the IVEC namespace (and, for
// StartJob, the vendor namespace), `ivec:contents` holding `ivec:operation` and
// `ivec:param_set servicetype="…"` with the parameter elements in order.
// Written with QXmlStreamWriter, so texts and attributes are escaped and a CDATA
// text containing "]]>" is split into several sections instead of ending early;
// characters XML cannot carry (a control character or an unpaired surrogate
// of a file name) become U+FFFD, so the document stays well-formed.
class MVXIVECCommandDocument
{
public:
    // One parameter element: its text (empty = empty element), written as CDATA
    // or escaped text, and its attributes in order.
    struct Parameter
    {
        QString name;
        QString text;
        bool cdata = false;
        QList<std::pair<QString, QString>> attributes;
    };

    enum class Form {
        Printed, // indented, one element per line, declaration without the standalone text
        Plain,   // compact, the writer's declaration unchanged
    };

    static QByteArray build(const QString &operation, const QString &service, const QList<Parameter> &parameters,
                            Form form);

    // Removes the first `standalone="no"` from serialised bytes, keeping the blank before it.
    static void stripStandaloneAttribute(QByteArray &document);
};
