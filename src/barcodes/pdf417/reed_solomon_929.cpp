#include "barcodes/pdf417/reed_solomon_929.h"

#include <map>
#include <mutex>

namespace {
constexpr int GF = 929;

std::vector<int> BuildGenerator(int k) {
  // g(x) = (x - 3)(x - 9)...(x - 3^k); g[i] is the coefficient of x^i, g[k] == 1.
  std::vector<int> g{1};
  int root = 1;
  for (int i = 1; i <= k; ++i) {
    root = root * 3 % GF;
    std::vector<int> next(g.size() + 1, 0);
    for (size_t j = 0; j < g.size(); ++j) {
      next[j + 1] = (next[j + 1] + g[j]) % GF;
      next[j] = (next[j] + GF - g[j] * root % GF) % GF;
    }
    g = std::move(next);
  }
  g.pop_back();
  return g;
}
}  // namespace

const std::vector<int>& RS929Coefficients(int k) {
  static std::mutex lock;
  static std::map<int, std::vector<int>> cache;
  std::lock_guard guard(lock);
  auto it = cache.find(k);
  if (it == cache.end()) it = cache.emplace(k, BuildGenerator(k)).first;
  return it->second;
}

std::vector<int> RS929Check(const std::vector<int>& data, int k) {
  const std::vector<int>& coef = RS929Coefficients(k);
  // Division of data(x)·x^k by g(x); ec[k-1] holds the highest remainder term.
  std::vector<int> ec(static_cast<size_t>(k), 0);
  for (int d : data) {
    const int t1 = (d + ec[size_t(k - 1)]) % GF;
    for (int j = k - 1; j >= 1; --j) ec[size_t(j)] = (ec[size_t(j - 1)] + GF - t1 * coef[size_t(j)] % GF) % GF;
    ec[0] = (GF - t1 * coef[0] % GF) % GF;
  }
  std::vector<int> out(static_cast<size_t>(k), 0);
  for (int j = 0; j < k; ++j) {
    const int v = ec[size_t(k - 1 - j)];
    out[size_t(j)] = v == 0 ? 0 : GF - v;
  }
  return out;
}
