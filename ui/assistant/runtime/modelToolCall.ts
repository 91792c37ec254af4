// A model's tool choice, read against the registry; loaded with the runtime, not at rest.
import { modelToolNames, validateToolCall, type ValidatedCall } from '../tools/registry';
import { connectorMessages } from './connectors';

/** Reads a model's tool choice: registry rules first, then the model's narrower tool set. */
export function parseModelToolCall(reply: string): ValidatedCall {
  let call: ValidatedCall;
  try {
    call = validateToolCall(JSON.parse(reply) as unknown);
  } catch (error) {
    // The reason is technical (JSON or argument rules): the console has it, the user a sentence.
    console.warn('unusable tool choice from the local model:', reply, error);
    throw new Error(connectorMessages.invalidToolChoice, { cause: error });
  }
  if (!modelToolNames.includes(call.tool)) throw new Error(connectorMessages.toolNotForModels);
  return call;
}
