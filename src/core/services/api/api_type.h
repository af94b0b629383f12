#pragma once

#include <QString>

// The kind of a back-office request. `delete_` is the DELETE kind; its text form is "APIType.delete".
enum class APIType { get, post, put, delete_, patch, multipart };

// "APIType." and the kind's name, as the request log lines show it.
QString apiTypeText(APIType type);
