#pragma once
// The Fermi-Dirac integral of order 1/2 by adaptive quadrature of its definition,
// F(eta) = (2/sqrt(pi)) int_0^inf sqrt(e) / (1 + exp(e - eta)) de: shares nothing
// with the program's series or its GSL special function.
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace carrier::testing {

inline double FermiDiracIntegrand(double e, void* params) {
  const double eta = *static_cast<double*>(params);
  // sqrt(e) / (1 + exp(e - eta)), written so that neither exponential overflows.
  const double x = e - eta;
  return x > 0 ? std::sqrt(e) * std::exp(-x) / (1 + std::exp(-x)) : std::sqrt(e) / (1 + std::exp(x));
}

inline double QuadratureF(double eta) {
  gsl_set_error_handler_off();
  gsl_integration_workspace* w = gsl_integration_workspace_alloc(1000);
  gsl_function f{&FermiDiracIntegrand, &eta};
  double result = 0, error = 0;
  // Split at the step of the occupancy, where the integrand bends.
  const double knee = std::max(eta, 0.0);
  double below = 0;
  int status = knee > 0 ? gsl_integration_qags(&f, 0, knee, 0, 1e-13, 1000, w, &below, &error) : GSL_SUCCESS;
  if (status == GSL_SUCCESS) status = gsl_integration_qagiu(&f, knee, 0, 1e-13, 1000, w, &result, &error);
  gsl_integration_workspace_free(w);
  EXPECT_EQ(status, GSL_SUCCESS) << eta;
  return 2 / std::sqrt(M_PI) * (below + result);
}

}  // namespace carrier::testing
