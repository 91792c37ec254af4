// A model's tool choice, read against the registry; loaded with the runtime, not at rest.
import { modelToolNames, validateToolCall, type ValidatedCall } from '../tools/registry';
import { connectorMessages } from './connectors';

/** Reads a model's tool choice: registry rules first, then the model's narrower tool set. */
export function parseModelToolCall(reply: string): ValidatedCall {
  const parsed: unknown = JSON.parse(reply);
  const call = validateToolCall(parsed);
  if (!modelToolNames.includes(call.tool)) throw new Error(connectorMessages.toolNotForModels);
  return call;
}
