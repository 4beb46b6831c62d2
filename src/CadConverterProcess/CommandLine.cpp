#include "CadConverterProcess/CommandLine.h"

#include <pthread.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "BaseLib/Assertions.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"

namespace Korva {

namespace {

std::nullopt_t Fail(std::ostream& errors, std::string_view message) {
  errors << message << '\n';
  return std::nullopt;
}

// Whether writing `output` would replace `input`: the same file (a hard link or a symbolic link to
// it), or the same path once links and "." and ".." are resolved, whether or not it exists yet.
bool NamesTheSameFile(const FS::FilePath& input, const FS::FilePath& output) {
  namespace fs = std::filesystem;
  struct stat in {}, out {};
  if (::stat(input.Native().c_str(), &in) == 0 && ::stat(output.Native().c_str(), &out) == 0)
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  // A path that cannot be resolved (a folder we may not search) is compared as written, made absolute.
  const auto resolved = [](const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    fs::path result = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : result;
  };
  return resolved(input.Native()) == resolved(output.Native());
}

}  // namespace

void WriteUsage(std::ostream& errors) {
  errors << "Usage: CadConverter -input <input_path> -output <output_path>\n"
         << "                      (-import|-export <export_type>) [-format <format>]\n"
         << "Export types: {IGES|STEP}\n"
         << "STEP file formats: {AP203|AP214|AP242}\n"
         << "Import (XT) file formats: {Binary|Text}\n";
}

std::optional<ConversionRequest> ParseCommandLine(int argc, const char* const* argv, std::ostream& errors) {
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::optional<std::string> exportType;
  std::optional<std::string> format;
  bool import = false;

  // The value of an option is always the next argument, whatever it looks like.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool last = i + 1 >= argc;
    if (argument == "-input") {
      if (last) return Fail(errors, "Missing input path");
      input = argv[++i];
    } else if (argument == "-output") {
      if (last) return Fail(errors, "Missing output path");
      output = argv[++i];
    } else if (argument == "-export") {
      if (last) return Fail(errors, "Missing export type");
      exportType = argv[++i];
    } else if (argument == "-import") {
      import = true;
    } else if (argument == "-format") {
      if (last) return Fail(errors, "Missing file format");
      format = argv[++i];
    } else {
      return Fail(errors, "Unrecognized argument");
    }
  }

  if (exportType.has_value() == import)
    return Fail(errors, "Exactly one of '-export' or '-import' has to be specified");

  ConversionRequest request;
  ExportOptions& options = request.options;
  if (import) {
    options.FileType = FileType::ParasolidXT;
  } else if (*exportType == "STEP") {
    options.FileType = FileType::STEP;
  } else if (*exportType == "IGES") {
    options.FileType = FileType::IGES;
  } else {
    return Fail(errors, "Unknown export type");
  }

  if (!input) return Fail(errors, "Missing input argument");
  if (!output) return Fail(errors, "Missing output argument");
  try {
    request.input = FS::PathFromArgument(input->c_str());
    request.output = FS::PathFromArgument(output->c_str());
  } catch (const FS::InvalidUTF8Error&) {
    return Fail(errors, "Path argument is not valid UTF-8");
  }

  switch (options.FileType) {
    case FileType::STEP:
      if (!format) return Fail(errors, "STEP export needs '-format' argument");
      if (*format == "AP203") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP203};
      } else if (*format == "AP214") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP214};
      } else if (*format == "AP242") {
        options.FormatSpecific = STEPExportOptions{STEPFileFormat::AP242};
      } else {
        return Fail(errors, "Unknown STEP format");
      }
      break;
    case FileType::ParasolidXT:
      if (!format) return Fail(errors, "Import needs '-format' argument");
      if (*format == "Binary") {
        options.FormatSpecific = XTExportOptions{XTOutputFormat::Binary};
      } else if (*format == "Text") {
        options.FormatSpecific = XTExportOptions{XTOutputFormat::Text};
      } else {
        return Fail(errors, "Unknown XT format");
      }
      break;
    case FileType::IGES:
      if (format) return Fail(errors, "Only import and STEP export accept a '-format' argument");
      break;
  }
  // Writing over the input would destroy it.
  if (NamesTheSameFile(request.input, request.output)) return Fail(errors, "Output path resolves to the input file");
  return request;
}

int ExitStatusFor(KernelErrorCode code) {
  const int value = static_cast<int>(code);
  return value <= 255 ? value : (value & 0xFF);
}

int RunWithStack(std::size_t stackBytes, const std::function<int()>& work) {
  struct Job {
    const std::function<int()>* work;
    int result;
  } job{&work, 0};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return work();
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_create(&thread, &attributes, [](void* argument) -> void* {
                         auto* running = static_cast<Job*>(argument);
                         running->result = (*running->work)();
                         return nullptr;
                       }, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return work();
  pthread_join(thread, nullptr);
  return job.result;
}

KernelErrorCode RunConversion(int argc, const char* const* argv) {
  namespace Converter = HOOPS::Converter;

  const std::optional<ConversionRequest> request = ParseCommandLine(argc, argv, std::cerr);
  if (!request) {
    WriteUsage(std::cerr);
    return KernelErrorCode::UnknownProblem;
  }
  if (!Converter::Initialize()) return KernelErrorCode::UnknownProblem;

  Converter::ModelFilePtr model;
  if (const KernelErrorCode loaded = Converter::LoadModelFile(model, *request); loaded != KernelErrorCode::NoError)
    return loaded;

  {
    const Converter::ModelFileWrapper modelData(model.get());
    if (request->options.FileType == FileType::ParasolidXT) {
      Converter::MarkCollapsedOccurrences(modelData);
      for (uint32_t i = 0; i < modelData.data.RootOccurrenceCount; ++i)
        Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(modelData.data.RootOccurrences[i]), false);
    } else {
      for (uint32_t i = 0; i < modelData.data.RootOccurrenceCount; ++i)
        Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(modelData.data.RootOccurrences[i]));
    }
  }

  const KernelErrorCode written = Converter::ExportModelFile(model.get(), request->output, request->options);
  model.reset();
  return written;
}

}  // namespace Korva
