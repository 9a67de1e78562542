/*
 * Decides which database the program opens: a server connection string from an environment
 * variable, else the first line of a server file, else the given file path. IsServerAddress tells
 * a connection string from a path, and WithoutPassword removes passwords from a connection string
 * so it can be shown.
 */
#include "data/ServerChoice.h"

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/ProgramFolders.h"

#include <QFile>
#include <QRegularExpression>

QString ChosenServer(const ProgramFolders& folders, const QProcessEnvironment& env,
                     const QString& systemFolder) {
    // A set, non-blank variable wins over any server file; a value of only spaces trims to empty
    // and falls through to the file.
    const QString variable = env.value(QStringLiteral("VARNHOLT_SERVER")).trimmed();
    if (!variable.isEmpty())
        return variable;
    const QString path = FindServerFile(folders, systemFolder);
    // No server file means no server: the empty result makes ChosenDatabase use the file path.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("无法读取服务器文件 %1：%2").arg(path, file.errorString()));
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty())
        throw DataError(QStringLiteral("服务器文件 %1 的第一行是空的：它应当写着数据库服务器的"
                                       "连接字符串，例如 postgresql://host/stock。")
                            .arg(path));
    return line;
}

QString ChosenDatabase(const ProgramFolders& folders, const QString& path) {
    const QString server =
        ChosenServer(folders, QProcessEnvironment::systemEnvironment(), SystemConfigFolder);
    return server.isEmpty() ? path : server;
}

void OpenChosenDatabase(Connection& connection, const ProgramFolders& folders, const QString& path,
                        const QString& password) {
    connection.Open(ChosenDatabase(folders, path), password);
}

bool IsServerAddress(const QString& text) {
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyValue(QStringLiteral("^\\s*[a-z_]+\\s*="));
    // Matches a URI whose scheme is postgres or postgresql in any letter case, or the keyword form
    // that begins with a lowercase key and "=", as in "host=h dbname=d".
    return uri.match(text).hasMatch() || keyValue.match(text).hasMatch();
}

QString WithoutPassword(const QString& database) {
    if (!IsServerAddress(database))
        return database;
    static const QRegularExpression uriPassword(
        QStringLiteral("^(postgres(?:ql)?://[^:@/?#]*):[^@/?#]*@"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression queryPassword(QStringLiteral("([?&])password=[^&#]*&?"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // A key's value is a word, or quoted with backslash escapes inside.
    static const QRegularExpression keyPassword(
        QStringLiteral("(^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|\\S*)"));
    QString shown = database;
    shown.replace(uriPassword, QStringLiteral("\\1@"));
    shown.replace(queryPassword, QStringLiteral("\\1"));
    shown.replace(keyPassword, QStringLiteral("\\1"));
    static const QRegularExpression danglingQuery(QStringLiteral("[?&]$"));
    return shown.replace(danglingQuery, QString()).trimmed();
}
