#pragma once

class Connection;

// A read-only transaction: every statement run on the connection while it
// lives sees the database as of one moment (a count and the rows it counted
// agree). It ends when it goes out of scope.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(Connection &connection);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    Connection &m_connection;
};
