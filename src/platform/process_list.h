#pragma once
// The running processes, read from /proc: what the single-instance test needs.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TProcess {
 public:
  // Queries the process's executable folder and owning account at once.
  TProcess(uint32_t id, const QString& name);

  uint32_t ID = 0;
  QString Path;    // folder of the executable, without a trailing delimiter; empty when unknown
  QString Name;    // file name of the executable
  QString User;    // account of the process's real user id; empty when unknown
  QString Domain;  // the host name; empty together with User

  // Path + "/" + Name, or Name alone when Path is empty.
  QString Fullname() const;

  void Query();
};

class TProcesses {
 public:
  // Replaces the list by the processes running now, in the order of their ids. A process
  // that ends during the walk is left out; nothing is thrown.
  void ReadSystem();

  // Index of the process with this id; a new entry (which queries itself) when not listed.
  int Add(uint32_t id, const QString& name);

  int IndexOf(uint32_t id) const;
  // Names compare without regard to case.
  int IndexOf(const QString& name) const;
  bool Find(uint32_t id, const TProcess*& process) const;
  bool Find(const QString& name, const TProcess*& process) const;

  int Count() const { return int(FItems.size()); }
  const TProcess& Items(int index) const { return *FItems.at(size_t(index)); }
  void Clear() { FItems.clear(); }

  // The executable's file name of a running process as /proc shows it (the executable,
  // else the first command-line word, else the short command name); empty when gone.
  static QString NameOf(uint32_t id);

 private:
  std::vector<std::unique_ptr<TProcess>> FItems;
};
