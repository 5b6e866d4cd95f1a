#include "nerivant/sdk/configuration/yaml_document.h"

int main()
{
  auto document = nerivant::sdk::configuration::YamlDocument::Parse("consumer", "answer: 42\n");
  return document && document->GetRootNode()->GetInteger("answer", 0) == 42 ? 0 : 1;
}
