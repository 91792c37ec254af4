// A model's tool choice, read against the registry; loaded with the runtime, not at rest.
import { validateToolCall, type ValidatedCall } from '../tools/registry';
import { connectorMessages, modelToolSet } from './connectors';

/** Reads a model's tool choice: registry rules first, then the model's narrower tool set. */
export function parseModelToolCall(reply: string): ValidatedCall {
  const parsed: unknown = JSON.parse(reply);
  const call = validateToolCall(parsed);
  if (!modelToolSet.includes(call.tool)) throw new Error(connectorMessages.toolNotForModels);
  return call;
}
